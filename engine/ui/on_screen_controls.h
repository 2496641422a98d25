// On-screen controls of a phone's HUD that feed the input layer's virtual axes and
// buttons while a finger holds them: a pedal or steering button (OnScreenAxis), a fire
// button (OnScreenButton) and a thumb stick (OnScreenStick). Each is one source of
// Input, so several fingers on several controls add up.
#pragma once

#include <string>

#include "engine/input/input.h"
#include "engine/ui/widget.h"

namespace engine {

// Shared plumbing: the source a control feeds through, let go when it is disabled.
class OnScreenControl : public Widget {
public:
    [[nodiscard]] bool handlesPointer() const override { return true; }
    [[nodiscard]] bool held() const { return held_; }
    void onDisable() override;

protected:
    [[nodiscard]] Input& input() const;
    Input::Source source();
    bool held_ = false;

private:
    Input::Source source_ = 0;
};

class OnScreenAxis : public OnScreenControl {
public:
    std::string axis;
    float value = 1;

    void pointerDown(const PointerEvent&) override;
    void pointerUp(const PointerEvent&, bool) override;
};

class OnScreenButton : public OnScreenControl {
public:
    std::string button;

    void pointerDown(const PointerEvent&) override;
    void pointerUp(const PointerEvent&, bool) override;
};

class OnScreenStick : public OnScreenControl {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 80;  // canvas units from the centre to full deflection

    // Where the knob is drawn, from the control's centre in canvas units.
    [[nodiscard]] Vec2 knobOffset() const { return knob_; }

    void pointerDown(const PointerEvent& e) override { move(e); }
    void pointerDrag(const PointerEvent& e) override { move(e); }
    void pointerUp(const PointerEvent&, bool) override;
    void onDisable() override {
        OnScreenControl::onDisable();
        knob_ = {};
    }

private:
    void move(const PointerEvent& e);
    Vec2 knob_{};
};

}  // namespace engine
