// When the tutorial opens level 1, and how it takes over from the level controller.
#include "game/level/tutorial_starter.h"

#include "engine/core/engine.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/progress/tutorial_progress.h"

void TutorialStarter::onStart() {
    if (GameManager::Instance().CurrentLevel == 1 && !tutorial)
        engine().log().print("{}: TutorialStarter: no tutorial object; level 1 starts without it", gameObject().path());
    if (GameManager::Instance().CurrentLevel != 1 || !tutorial || !tutorial_progress::takeTurn()) setEnabled(false);
}

void TutorialStarter::onLateUpdate() {
    if (cutscene && cutscene->activeInHierarchy()) {
        cutsceneSeen_ = true;
        return;
    }
    if (!cutscene || cutsceneSeen_) begin();
}

void TutorialStarter::begin() {
    setEnabled(false);
    LevelManager* level = LevelManager::Instance();
    if (!level) return;
    // The level's panel, clock and banner belong to its normal start, after the tutorial.
    level->HideInstruction();
    level->cancelInvoke("GameTimer");
    level->cancelInvoke("VictimCounter");
    if (level->instructionBanner) level->instructionBanner->setActive(false);
    // Learning the controls is one task of its own while the tutorial runs: the message
    // sequencer's last message counts it, and the hand-over sets the level's count anew.
    level->Objectives += 1;
    // The level's own civilians wait until the tutorial hands over: one rescued during the
    // lessons would be gone when the level starts for real, and the level could not be won.
    const int index = GameManager::Instance().CurrentLevel - 1;
    if (index >= 0 && index < static_cast<int>(level->Levels.size()))
        if (engine::GameObject* content = level->Levels[static_cast<std::size_t>(index)].LevelObject.get())
            content->setActive(false);
    engine().log().write("tutorial: started");
    level->gameObject().setActive(false);
    tutorial->setActive(true);
    level->gameObject().setActive(true);
}
