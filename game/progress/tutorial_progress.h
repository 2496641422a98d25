// Whether level 1 opens with its tutorial: the first time it is played, and again after
// "How to play" in the main menu. The stored "tutorialDone" becomes 1 once the tutorial
// was finished or skipped.
#pragma once

#include <string_view>

namespace tutorial_progress {

inline constexpr const char* kTutorialDone = "tutorialDone";

// Level 1 is about to start: the tutorial is due if it was never finished or skipped, or
// if the player asked for it again (that request is used up here).
[[nodiscard]] bool takeTurn();
// The tutorial ended; `how` is "finished" or "skipped" (logged as "tutorial: HOW").
void markDone(std::string_view how);
// "How to play": the next level 1 opens with the tutorial.
void askAgain();

}  // namespace tutorial_progress
