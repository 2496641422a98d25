// The tutorial's stored key and the "How to play" request.
#include "game/progress/tutorial_progress.h"

#include <string>

#include "game/progress/game_manager.h"
#include "game/progress/settings.h"

namespace tutorial_progress {

bool takeTurn() {
    GameManager& gm = GameManager::Instance();
    // The request is read and cleared before the stored key counts. With tutorialDone at 1, a
    // request makes the next call return true and the one after it false.
    bool asked = gm.tutorialRequested;
    gm.tutorialRequested = false;
    return asked || progress::settings().getInt(kTutorialDone, 0) == 0;
}

void markDone(std::string_view how) {
    progress::settings().setInt(kTutorialDone, 1);
    progress::log("tutorial: " + std::string(how));
}

void askAgain() { GameManager::Instance().tutorialRequested = true; }

}  // namespace tutorial_progress
