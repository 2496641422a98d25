// The close handler of one tutorial panel, on the panel's object: asks the tutorial for
// the panel that follows (none when nextInstructionIndex is negative) and closes the
// panel. Return on the keyboard works the panel's close button, while the panel is up.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Button;
}

class CloseTutorialInstruction : public engine::Component {
public:
    int nextInstructionIndex = -1;
    engine::Ref<engine::Button> closeButton;  // what Return presses; without one, Return closes

    void OnClick_Close();

protected:
    void onUpdate() override;
};
