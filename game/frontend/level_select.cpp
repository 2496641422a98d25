// The level select's start, its buttons, and the wait and background load that lead to
// the vehicle select.
#include "game/frontend/level_select.h"

#include <algorithm>
#include <string>

#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/screen_helpers.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"

// Takes the player from a level button to the vehicle select in steps that share furthest_,
// chosen_, waitStarted_ and async. The start loads the stored progress, applies any override and
// marks the buttons; PlayLevel then records the choice in GameManager and fills the objective
// panel. startGame sets off AdWait, which starts LevelStart, while onUpdate reads waitStarted_ and
// async each frame to move the bar. Levels count from 1 and vector indices from 0.
void LevelSelect::onStart() {
    engine().setTimeScale(1);
    int balance = GameManager::Instance().GetCoins();  // writes the "coins: " line
    engine::Analytics::of(engine()).designEvent("Level_Selection");
    if (coins) coins->text = std::to_string(balance);
    Preferences& progress = Preferences::Instance();
    progress.Load();
    // Done before LevelStatus, so the marks follow the override.
    if (levelOverride != 0) {
        progress._level = levelOverride;
        progress.Save();
    }
    if (FillBar) FillBar->setFillAmount(0);
    if (levels.size() < LevelButtons.size() || obj.size() < LevelButtons.size())
        frontend::reportBadData(*this, "every level button needs a picture in levels and a text in obj (" +
                                           std::to_string(LevelButtons.size()) + " buttons, " +
                                           std::to_string(levels.size()) + " pictures, " + std::to_string(obj.size()) +
                                           " texts)");
    LevelStatus();
}

void LevelSelect::LevelStatus() {
    engine().log().print("level: {}", Preferences::Instance().Level());
    for (auto& b : LevelButtons)
        if (b) b->interactable = true;
    // Every level below the furthest reached has been won; the furthest stands out.
    furthest_ = levelInRange(Preferences::Instance().Level());
    // With 5 buttons and furthest_ at 3, levels 1 and 2 get doneMark, level 3 gets furthestMark,
    // and 4 and 5 get neither.
    for (int level = 1; level <= static_cast<int>(LevelButtons.size()); ++level) {
        mark(doneMark, level, level < furthest_);
        mark(furthestMark, level, level == furthest_);
        mark(chosenMark, level, false);
    }
}

// The stored furthest level may name a level this screen has no button for: the nearest
// one is used, and the store keeps what it holds.
int LevelSelect::levelInRange(int level) const {
    int count = static_cast<int>(LevelButtons.size());
    // Without buttons the level goes back unchanged, because std::clamp must not be given a high
    // bound of 0 below its low bound of 1.
    if (count == 0 || (level >= 1 && level <= count)) return level;
    int nearest = std::clamp(level, 1, count);
    engine().log().print("level {} is not one of the {} levels: using level {}", level, count, nearest);
    return nearest;
}

void LevelSelect::mark(const std::string& name, int level, bool on) {
    // Level 0 wraps to a huge index, but the test below rejects it; PlayLevel relies on this when
    // chosen_ is still 0.
    auto k = static_cast<std::size_t>(level - 1);
    if (name.empty() || level < 1 || k >= LevelButtons.size() || !LevelButtons[k]) return;
    for (std::size_t i = 0; i < LevelButtons[k]->gameObject().childCount(); ++i)
        if (engine::GameObject* c = LevelButtons[k]->gameObject().child(i); c && c->name == name) c->setActive(on);
}

void LevelSelect::onUpdate() {
    if (frontend::backKeyHeld(engine())) {
        engine::SceneManager::of(engine()).load(1);
    }
    if (!FillBar) return;
    // The bar moves through the five-second wait to 90 %, then follows the load.
    if (async) {
        // A load at 0.5 does not pull the bar back from the 0.9 of the wait, because the larger
        // value wins; a report of 0.9 or more fills it.
        float load = async->progress >= 0.9f ? 1.0f : async->progress;
        FillBar->setFillAmount(std::max(FillBar->fillAmount(), load));
    } else if (waitStarted_ >= 0) {
        // 2.5 seconds into the wait t is 0.5 and the bar stands at 0.45.
        double t = (engine().time().time - waitStarted_) / kLoadingWait;
        FillBar->setFillAmount(static_cast<float>(0.9 * std::clamp(t, 0.0, 1.0)));
    }
}

void LevelSelect::PlayLevel(int level) {
    level = levelInRange(level);
    // The old mark goes off first: in the other order, choosing the same level twice would leave
    // it unmarked.
    mark(chosenMark, chosen_, false);
    mark(chosenMark, level, true);
    chosen_ = level;
    if (levelTitle) levelTitle->text = "Level " + std::to_string(level);
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = level;
    gm.SessionStatus = 1;
    ShowObj(level);
}

void LevelSelect::PlayGame() { PlayLevel(furthest_); }

void LevelSelect::ShowObj(int level) {
    if (next) next->setActive(true);
    if (objPanel) objPanel->setActive(true);
    auto k = static_cast<std::size_t>(level - 1);
    // Both vectors must reach index k; if either is too short, neither the picture nor the text
    // changes.
    if (level < 1 || k >= levels.size() || k >= obj.size()) {
        frontend::reportBadData(*this, "no picture or objective text for level " + std::to_string(level));
        return;
    }
    if (levelImage) levelImage->sprite = levels[k];
    if (objText) objText->text = obj[k];
}

void LevelSelect::startGame() {
    if (Load_Screen) Load_Screen->setActive(true);
    // From 0 up this tells onUpdate that the wait is running; -1 means it has not begun.
    waitStarted_ = engine().time().time;
    startRoutine(AdWait(), "AdWait");
}

engine::Routine LevelSelect::AdWait() {
    co_await engine::WaitSeconds{kLoadingWait};
    startRoutine(LevelStart(), "LevelStart");
}

engine::Routine LevelSelect::LevelStart() {
    engine().log().write("here");
    async = engine::SceneManager::of(engine()).loadAsync("VehicleSelection");
    // Frame by frame rather than a WaitUntil: the condition would own the load's handle.
    while (!async->done && !async->failed) co_await engine::WaitFrame{};
}

void LevelSelect::BackBtn() { frontend::loadPreviousScene(engine()); }

void LevelSelect::GameQuit() { engine().requestQuit(); }
