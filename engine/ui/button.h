// A button: a tap that ends on it fires its onClick calls, unless it or a canvas group
// above it is not interactable. While pressed or disabled it tints the image it shares
// its object with.
#pragma once

#include "engine/scene/event.h"
#include "engine/ui/widget.h"

namespace engine {

class Button : public Widget {
public:
    bool interactable = true;
    Event onClick;
    // Keyboard and controller: `back` is what Escape (or the controller's B) presses
    // while the button can be reached; `focusFirst` takes the focus when its screen or
    // panel comes up, and the first Return there presses it.
    bool back = false;
    bool focusFirst = false;

    [[nodiscard]] bool handlesPointer() const override { return true; }
    [[nodiscard]] bool interactableSelf() const override { return interactable; }
    [[nodiscard]] bool pressed() const { return pressed_; }
    // What the renderer multiplies the button's image colour by.
    [[nodiscard]] Color tint() const;

    // Fires onClick as a tap would, without any check: the UI system checks first.
    void Click();
    void SetInteractable(bool on) { interactable = on; }

    void pointerDown(const PointerEvent&) override { pressed_ = true; }
    void pointerUp(const PointerEvent&, bool over) override;
    void onDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine
