// Setting a level up and running it: objectives, banner, HUD counter and timer.
#include "game/level/level_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/bus_selection.h"
#include "game/level/tutorial_manager.h"
#include "game/player/character.h"
#include "game/progress/game_manager.h"

namespace {
constexpr std::size_t kSpareSoundSlots = 32;
}  // namespace

const Level_Data* LevelManager::level() const {
    int i = Current - 1;
    if (i < 0 || i >= static_cast<int>(Levels.size())) return nullptr;
    return &Levels[static_cast<std::size_t>(i)];
}

bool LevelManager::tutorialActive() const {
    TutorialManager* t = TutorialManager::Instance();
    return t && t->gameObject().activeSelf();
}

void LevelManager::placePlayerAtTutorialSpawn() {
    if (!PlayerMain || !tutorialSpawn) return;
    PlayerMain->transform.setPosition(tutorialSpawn->transform.position());
    PlayerMain->transform.setRotation(tutorialSpawn->transform.rotation());
}

// Before anything else of the controller runs.
void LevelManager::onCreate() {
    GameManager& gm = GameManager::Instance();
    gm.victimCounter(0);
    if (gm.SessionStatus != 1) gm.CurrentLevel = StartLevel;
    if (TutorialManager* t = TutorialManager::Instance()) t->gameObject().setActive(false);
    keepLevelInRange();
    Current = gm.CurrentLevel;
    int skin = gm.vehicleSelected;
    auto pick = [skin](const std::vector<std::shared_ptr<engine::Texture>>& list) {
        return skin >= 0 && skin < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(skin)] : nullptr;
    };
    if (mat.size() > 0 && mat[0] && pick(roboTex)) mat[0]->setMainTexture(pick(roboTex));
    if (mat.size() > 1 && mat[1] && pick(jetskiTex)) mat[1]->setMainTexture(pick(jetskiTex));
}

// A designer's start level is checked when the scene loads; a level chosen in the menus
// comes from the stored furthest level, which may name a level this build does not have:
// the nearest level there is is played instead, and the store is left as it is.
void LevelManager::keepLevelInRange() {
    GameManager& gm = GameManager::Instance();
    int count = static_cast<int>(Levels.size());
    if (count == 0 || (gm.CurrentLevel >= 1 && gm.CurrentLevel <= count)) return;
    int nearest = std::clamp(gm.CurrentLevel, 1, count);
    engine().log().print("level {} is not one of the {} levels: playing level {}", gm.CurrentLevel, count, nearest);
    gm.CurrentLevel = nearest;
}

std::string LevelManager::startLevelProblem() const {
    int count = static_cast<int>(Levels.size());
    if (count == 0 || (StartLevel >= 1 && StartLevel <= count)) return {};
    return fmt::format("StartLevel {} is not a level: the level table has {} records (1..{})", StartLevel, count, count);
}

void LevelManager::setUpTimer() {
    const Level_Data* l = level();
    isTimerEnabled = l && l->isTimeBased;
    if (Game_Elements.Timer) Game_Elements.Timer->setActive(isTimerEnabled);
}

// The steps activation and start share: the tutorial takes the player, or the level is
// set up (timer, spawn, content). False when the tutorial took over.
bool LevelManager::setUpLevel() {
    if (tutorialActive()) {
        placePlayerAtTutorialSpawn();
        return false;
    }
    setUpTimer();
    SpawnPlayer();
    ActivateLevel();
    return true;
}

// At scene start, and whenever the controller's object is switched on again.
void LevelManager::onEnable() {
    if (!setUpLevel()) return;
    ShowInstruction();
    const Level_Data* l = level();
    if (victimImage && victim.size() >= 2) {
        victimImage->sprite = victim[l && l->isRescueLevel ? 0 : 1];
        victimImage->setNativeSize();
    }
    if (victimCounterTxt.size() > 1 && victimCounterTxt[1] && l) victimCounterTxt[1]->text = std::to_string(l->Objective);
    invokeRepeating("VictimCounter", 0, 1);
    // Switching the controller's object off and on must not leave two clocks running.
    cancelInvoke("VictimCounter");
    cancelInvoke("GameTimer");
    invokeRepeating("VictimCounter", 0, 1);
    // The first second comes off after a second of play, so a 75-second level gives the
    // player 75 seconds once the instruction panel closes.
    if (isTimerEnabled) invokeRepeating("GameTimer", 1, 1);
    designEvent("GameStarted_" + std::to_string(GameManager::Instance().CurrentLevel));
}

// Once, before the first frame.
void LevelManager::onStart() {
    // Room for every source the scene holds, and spares for copies made in play, so
    // that stopping them all when the level is decided allocates nothing.
    allAudioSource.reserve(engine().findObjectsOfType<engine::AudioSource>(true).size() + kSpareSoundSlots);
    setMinimapAlpha(0);
    engine().setTimeScale(1);
    pauseAudio(false);
    GameManager::Instance().GameStatus.reset();
    if (!setUpLevel()) return;
    if (GameManager::Instance().CurrentLevel == 1 && cutscene) {
        // The opening plays without the panel opened on activation: the cutscene opens it
        // when it ends, and the player cannot close it early into a level without its HUD.
        if (Game_Elements.Instruction_Panel) Game_Elements.Instruction_Panel->setActive(false);
        cutscene->setActive(true);
    } else {
        ShowInstruction();
    }
}

void LevelManager::SpawnPlayer() {
    if (!PlayerMain) return;
    if (usingBusSelection) {
        int child = BusSelection::vehcileNumber - 1;
        if (engine::GameObject* c = PlayerMain->child(static_cast<std::size_t>(std::max(child, 0)))) c->setActive(true);
    }
    const Level_Data* l = level();
    if (!l || !l->SpawnPoint) return;
    PlayerMain->transform.setPosition(l->SpawnPoint->transform.position());
    PlayerMain->transform.setRotation(l->SpawnPoint->transform.rotation());
}

void LevelManager::ActivateLevel() {
    const Level_Data* l = level();
    if (!l) {
        engine().log().print("level {} has no level record ({} records)", Current, Levels.size());
        return;
    }
    if (l->LevelObject) l->LevelObject->setActive(true);
    Objectives = l->Objective;
    // A fractional time would step past zero and never run out: it counts as the next
    // whole second.
    LevelTime = std::ceil(l->LevelTime);
    if (LevelTime != l->LevelTime)
        engine().log().print("level {}: LevelTime {} counts as {} seconds", Current, l->LevelTime, LevelTime);
    showClock();
    if (!showInstrucitonBanner) return;
    if (instructionBanner) instructionBanner->setActive(true);
    auto step = static_cast<std::size_t>(currentObjective - 1);
    if (bannerInstruction && step < l->objectiveDescription.size() && l->objectiveDescription[step])
        bannerInstruction->text = *l->objectiveDescription[step];
}

void LevelManager::ShowInstruction() {
    engine().log().write("showing instruction");
    pauseAudio(true);
    if (const Level_Data* l = level(); l && Game_Elements.InstructionText) Game_Elements.InstructionText->text = l->Instruction;
    if (Game_Elements.Instruction_Panel) Game_Elements.Instruction_Panel->setActive(true);
    engine().setTimeScale(0);
}

void LevelManager::HideInstruction() {
    pauseAudio(false);
    engine().setTimeScale(1);
    if (Game_Elements.Instruction_Panel) Game_Elements.Instruction_Panel->setActive(false);
    setMinimapAlpha(1);
}

void LevelManager::VictimCounter() { showCounter(); }

void LevelManager::showCounter() {
    shownCounter_ = GameManager::Instance().victimCounter();
    if (!victimCounterTxt.empty() && victimCounterTxt[0]) victimCounterTxt[0]->text = std::to_string(shownCounter_);
}

// The clock as the player reads it: whole seconds, minutes and seconds in two digits.
void LevelManager::showClock() {
    int t = static_cast<int>(LevelTime);
    if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->text = fmt::format("{:02}:{:02}", t / 60, t % 60);
}

void LevelManager::CompleteTask() {
    engine().log().print("obj: {}", Objectives);
    Objectives -= 1;
    OnLevelCheck();
    TaskComplete();
}

void LevelManager::TaskComplete() {
    currentObjective += 1;
    const Level_Data* l = level();
    if (!l || currentObjective > l->Objective || !showInstrucitonBanner) return;
    auto step = static_cast<std::size_t>(currentObjective - 1);
    // Fewer descriptions than steps leaves the banner as it is, like a null entry.
    if (step >= l->objectiveDescription.size() || !l->objectiveDescription[step]) return;
    engine().log().print("current: {} obj: {}", Current, currentObjective);
    if (bannerInstruction) bannerInstruction->text = *l->objectiveDescription[step];
}

void LevelManager::GameTimer() {
    // The opening cutscene runs at full speed with the HUD hidden: it is not play time.
    if (cutscene && cutscene->activeInHierarchy()) return;
    GameManager& gm = GameManager::Instance();
    if (LevelTime >= 0 && !gm.lost() && Objectives >= 1) LevelTime -= 1;
    showClock();
    if (LevelTime > 0 && LevelTime <= 15) {
        if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->color = engine::Color::red();
        if (SFX_Elements.CoundDownSFX) SFX_Elements.CoundDownSFX->setActive(true);
    } else if (LevelTime == 0 && !gm.lost() && Objectives >= 1) {
        gm.GameStatus = "Loose";
        if (SFX_Elements.CoundDownSFX) SFX_Elements.CoundDownSFX->setActive(false);
        OnLevelCheck();
    }
}

void LevelManager::onUpdate() {
    if (engine::Input::of(engine()).keyDown(engine::Key::K)) {
        Objectives = 0;
        OnLevelCheck();
    }
    if (Character* hub = Character::Instance(); hub && hub->currentController)
        if (PlayerMain.get() != hub->currentController.get()) PlayerMain = hub->currentController;
    // The HUD counter follows a delivery or a kill in the same frame, not at the next
    // once-a-second refresh.
    if (GameManager::Instance().victimCounter() != shownCounter_) showCounter();
}
