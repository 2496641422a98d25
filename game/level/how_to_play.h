// The main menu's "How to play" button: level 1 again, opening with its tutorial.
#pragma once

#include "engine/core/component.h"

class HowToPlay : public engine::Component {
public:
    static constexpr int kLevelScene = 4;  // build index of the level scene

    void OnClick_HowToPlay();
};
