// The main menu's attract mode: left alone for `idleSeconds`, the menu hands over to the
// built-in player, which plays one of `levels` behind a "Demo" label until the player
// touches anything (or the demo has shown enough), then the menu comes back.
#pragma once

#include <vector>

#include "engine/core/component.h"

class AttractMode : public engine::Component {
public:
    float idleSeconds = 30;
    std::vector<int> levels{4, 7, 13};  // played in turn, one per demo

protected:
    void onStart() override;
    void onUpdate() override;

private:
    double shownSince_ = 0;
    static inline int played_ = 0;  // demos so far in this process
};
