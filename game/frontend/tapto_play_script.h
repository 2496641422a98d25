// A button of the start-up scene that opens the main menu at once, whatever the loading
// sequence is doing.
#pragma once

#include "engine/core/component.h"

class TaptoPlayScript : public engine::Component {
public:
    void LoadMenuScene();
};
