// Opens level 1 with its tutorial when it is due (the first time level 1 is played, or
// after "How to play"): once the level's cutscene has played, the level's own panel is
// put away, the tutorial object is switched on and the level controller is woken again
// so that it keeps the player at the tutorial's spawn point. The normal start of level 1
// follows the tutorial's hand-over.
#pragma once

#include "engine/core/component.h"

class TutorialStarter : public engine::Component {
public:
    engine::Ref<engine::GameObject> tutorial;  // the object of the TutorialManager
    engine::Ref<engine::GameObject> cutscene;  // the tutorial waits until it has played

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    void begin();
    bool cutsceneSeen_ = false;
};
