// Button presses and clicks.
#include "engine/ui/button.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Tints the button by its state and turns a pointer release over it into a logged click that
// invokes onClick.
Color Button::tint() const {
    if (!UiSystem::interactable(*this)) return {0.78f, 0.78f, 0.78f, 0.5f};
    if (pressed_) return {0.78f, 0.78f, 0.78f, 1};
    return Color::white();
}

void Button::Click() {
    engine().log().print("ui: click {}", gameObject().path());
    onClick.invoke(engine());
}

void Button::pointerUp(const PointerEvent&, bool over) {
    // Cleared wherever the release lands, and before onClick runs.
    pressed_ = false;
    if (over && UiSystem::interactable(*this)) Click();
}

}  // namespace engine
