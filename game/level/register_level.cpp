// The level folder's types, records and handlers for scene files.
#include "game/level/register_level.h"

#include "engine/assets/asset_codecs.h"
#include "engine/audio/audio_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/level/close_tutorial_instruction.h"
#include "game/level/death_event.h"
#include "game/level/game_tutorial.h"
#include "game/level/how_to_play.h"
#include "game/level/level_manager.h"
#include "game/level/player_actions.h"
#include "game/level/small_behaviours.h"
#include "game/level/sound_manager.h"
#include "game/level/tutorial_manager.h"
#include "game/level/tutorial_sport_triggers.h"
#include "game/level/tutorial_starter.h"

namespace {

// Each string is the key scene files use for the member beside it, so it has to match their
// spelling exactly, odd ones such as accelarateIcon included. Renaming a C++ member is harmless as
// long as its string stays.
void registerTutorialTypes() {
    using T = TutorialManager;
    // The order of instructions matters, because NextInstruction takes an index into it: with five
    // panels, index 4 asks for the last one and schedules the hand-over, while 5 shows no panel.
    // TutorialManager also passes the string "levelStart" to invoke and cancelInvoke, so a rename
    // has to reach those calls too.
    engine::registerType<T>("TutorialManager")
        .field("player", &T::player)
        .field("robotIcon", &T::robotIcon)
        .field("flyingIcon", &T::flyingIcon)
        .field("timerIcon", &T::timerIcon)
        .field("minimapIcon", &T::minimapIcon)
        .field("accelarateIcon", &T::accelarateIcon)
        .field("reverseIcon", &T::reverseIcon)
        .field("leftRightIcon", &T::leftRightIcon)
        .field("shootIcon", &T::shootIcon)
        .field("recticleIcon", &T::recticleIcon)
        .field("levelTutorialScript", &T::levelTutorialScript)
        .field("instructions", &T::instructions)
        .field("robot1", &T::robot1)
        .field("robot2", &T::robot2)
        .field("lastIndex", &T::lastIndex)
        .method("NextInstruction", &T::NextInstruction)
        .method("OnEnter_Spot1", &T::OnEnter_Spot1)
        .method("OnEnter_Spot2", &T::OnEnter_Spot2)
        .method("OnEnter_Spot3", &T::OnEnter_Spot3)
        .method("OnDestroy_Robot1", &T::OnDestroy_Robot1)
        .method("levelStart", &T::levelStart)
        .method("SkipTutorial", &T::SkipTutorial);
    engine::registerType<CloseTutorialInstruction>("CloseTutorialInstruction")
        .field("nextInstructionIndex", &CloseTutorialInstruction::nextInstructionIndex)
        .field("closeButton", &CloseTutorialInstruction::closeButton)
        .method("OnClick_Close", &CloseTutorialInstruction::OnClick_Close);
    // A spot whose onPlayerEnter is left unbound ignores the player and stays switched on, because
    // onTriggerEnter returns before it turns the object off.
    engine::registerType<TutorialSportTriggers>("TutorialSportTriggers")
        .field("onPlayerEnter", &TutorialSportTriggers::onPlayerEnter);
    engine::registerType<GameTutorial>("GameTutorial")
        .field("Instruction", &GameTutorial::Instruction)
        .field("MsgPanel", &GameTutorial::MsgPanel)
        .field("nextMsg", &GameTutorial::nextMsg)
        .field("x", &GameTutorial::x)
        .method("ShowInstruction", &GameTutorial::ShowInstruction);
    // Without a tutorial the component disables itself in onStart and level 1 starts normally.
    // Without a cutscene there is nothing to wait for, and the tutorial begins at the first late
    // update.
    engine::registerType<TutorialStarter>("TutorialStarter")
        .field("tutorial", &TutorialStarter::tutorial)
        .field("cutscene", &TutorialStarter::cutscene);
    engine::registerType<PlayerActions>("PlayerActions")
        .field("gear", &PlayerActions::gear)
        .field("robot", &PlayerActions::robot)
        .field("onThrottle", &PlayerActions::onThrottle)
        .field("onTurn", &PlayerActions::onTurn)
        .field("onReverse", &PlayerActions::onReverse)
        .field("onRobot", &PlayerActions::onRobot)
        .field("onShoot", &PlayerActions::onShoot);
    engine::registerType<DeathEvent>("DeathEvent").field("onDeath", &DeathEvent::onDeath);
    engine::registerType<HowToPlay>("HowToPlay").method("OnClick_HowToPlay", &HowToPlay::OnClick_HowToPlay);
}

}  // namespace

// The one entry point for the folder: registerTutorialTypes sits in the unnamed namespace, so it
// can only be reached through the call made here.
void registerLevelTypes() {
    // One element of LevelManager's Levels. TutorialStarter switches LevelObject off so that the
    // level's own content waits for the end of the tutorial, and Character reads isRescueLevel to
    // keep the enemy's health bar hidden.
    engine::registerRecord<Level_Data>("Level_Data")
        .field("LevelObject", &Level_Data::LevelObject)
        .field("SpawnPoint", &Level_Data::SpawnPoint)
        .field("Objective", &Level_Data::Objective)
        .field("isTimeBased", &Level_Data::isTimeBased)
        .field("LevelTime", &Level_Data::LevelTime)
        .field("Instruction", &Level_Data::Instruction)
        .field("objectiveDescription", &Level_Data::objectiveDescription)
        .field("isRescueLevel", &Level_Data::isRescueLevel);
    engine::registerRecord<Game_Dialogues>("Game_Dialogues")
        .field("LevelComplete", &Game_Dialogues::LevelComplete)
        .field("FinalComplete", &Game_Dialogues::FinalComplete)
        .field("LevelFailed", &Game_Dialogues::LevelFailed)
        .field("Instruction_Panel", &Game_Dialogues::Instruction_Panel)
        .field("LoadingScreen", &Game_Dialogues::LoadingScreen)
        .field("Timer", &Game_Dialogues::Timer)
        .field("Timer_txt", &Game_Dialogues::Timer_txt)
        .field("InstructionText", &Game_Dialogues::InstructionText);
    engine::registerRecord<SFX_Objects>("SFX_Objects")
        .field("Background_SFX", &SFX_Objects::Background_SFX)
        .field("FXAudioSource", &SFX_Objects::FXAudioSource)
        .field("LevelCompleteSFX", &SFX_Objects::LevelCompleteSFX)
        .field("LevelFailedSFX", &SFX_Objects::LevelFailedSFX)
        .field("CoundDownSFX", &SFX_Objects::CoundDownSFX);

    using L = LevelManager;
    // The order of Levels is the order of play: other code looks a level up at CurrentLevel - 1,
    // so level 1 is element 0. "GameTimer" and "VictimCounter" are also the strings
    // TutorialStarter hands to cancelInvoke, and the names must stay the same in both places.
    engine::registerType<L>("LevelManager")
        .field("usingBusSelection", &L::usingBusSelection)
        .field("PlayerMain", &L::PlayerMain)
        .field("Game_Elements", &L::Game_Elements)
        .field("SFX_Elements", &L::SFX_Elements)
        .field("Levels", &L::Levels)
        .field("tutorialSpawn", &L::tutorialSpawn)
        .field("Current", &L::Current)
        .field("isTimerEnabled", &L::isTimerEnabled)
        .field("victimCounterTxt", &L::victimCounterTxt)
        .field("instructionBanner", &L::instructionBanner)
        .field("bannerInstruction", &L::bannerInstruction)
        .field("showInstrucitonBanner", &L::showInstrucitonBanner)
        .field("minimap", &L::minimap)
        .field("roboTex", &L::roboTex)
        .field("jetskiTex", &L::jetskiTex)
        .field("mat", &L::mat)
        .field("victim", &L::victim)
        .field("victimImage", &L::victimImage)
        .field("cutscene", &L::cutscene)
        .field("StartLevel", &L::StartLevel)
        .field("LevelTime", &L::LevelTime)
        .field("Objectives", &L::Objectives)
        .field("currentObjective", &L::currentObjective)
        .method("CompleteTask", &L::CompleteTask)
        .method("TaskComplete", &L::TaskComplete)
        .method("ShowInstruction", &L::ShowInstruction)
        .method("HideInstruction", &L::HideInstruction)
        .method("VictimCounter", &L::VictimCounter)
        .method("GameTimer", &L::GameTimer)
        .method("SpawnPlayer", &L::SpawnPlayer)
        .method("ActivateLevel", &L::ActivateLevel)
        .method("OnLevelCheck", &L::OnLevelCheck)
        .method("StopAllSounds", &L::StopAllSounds)
        .method("UpdateLevel", &L::UpdateLevel)
        .method("PauseGame", &L::PauseGame)
        .method("ResumeGame", &L::ResumeGame)
        .method("RetryLevel", &L::RetryLevel)
        .method("NextLevel", &L::NextLevel)
        .method("MainMenu", &L::MainMenu)
        .check([](const L& lm) -> engine::TypeInfo::Problem {
            // An empty text means that StartLevel is acceptable. This is tested first and the
            // check returns at the first problem, so a later one shows up only after this is put
            // right.
            if (std::string why = lm.startLevelProblem(); !why.empty()) return {"/StartLevel", why};
            for (std::size_t i = 0; i < lm.Levels.size(); ++i) {
                const Level_Data& l = lm.Levels[i];
                // LevelTime matters only for a timed level; an untimed one may leave it at 0. The
                // path counts from zero: a timed third level with LevelTime 0 is reported at
                // "/Levels/2/LevelTime", while exactly 1 passes. Written as a negated >=, the test
                // would also refuse a NaN.
                if (l.isTimeBased && !(l.LevelTime >= 1))
                    return {"/Levels/" + std::to_string(i) + "/LevelTime",
                            "a timed level needs a LevelTime of at least 1 second"};
            }
            // An empty Problem stands for data that passed both tests.
            return {};
        });
    registerTutorialTypes();

    // PlayEffect is not registered: C++ code such as Character calls it through Instance() and
    // passes one of these sources.
    engine::registerType<SoundManager>("SoundManager")
        .field("fireSound", &SoundManager::fireSound)
        .field("targetNutralized", &SoundManager::targetNutralized)
        .field("TargetLocked", &SoundManager::TargetLocked)
        .field("Blast", &SoundManager::Blast)
        .field("transformingSound", &SoundManager::transformingSound);
    // wait is the zone's running state as well as a field. A scene that sets it to true silences
    // the zone, since only PlaySound clears it and PlaySound starts only while it is false.
    engine::registerType<SoundTrigger>("SoundTrigger")
        .field("helpSFX", &SoundTrigger::helpSFX)
        .field("wait", &SoundTrigger::wait)
        .field("nextSoundDelay", &SoundTrigger::nextSoundDelay);
    engine::registerType<SelfDestroy>("SelfDestroy").field("delayTime", &SelfDestroy::delayTime);
    // A value given for angle does not last: onStart replaces it with the object's own rotation.
    engine::registerType<Rotate>("Rotate").field("angle", &Rotate::angle);
    engine::registerType<Rotation>("Rotation").field("y", &Rotation::y);
    // With no panels listed, nothing can cover the branch and it stays visible.
    engine::registerType<HiddenBehind>("HiddenBehind").field("panels", &HiddenBehind::panels);
}
