// What a vehicle's on-screen controls let through. While the controls are hidden (a
// rescue cut-scene fades them out), nothing reaches the vehicle; a control still held
// when they come back is taken as let go until every control has been released once, so
// a thumb or a key held through a cut-scene never drives the vehicle blind.
#pragma once


namespace engine {
class GameObject;
}  // namespace engine

class ControlGate {
public:
    // Whether the controls that `widget` belongs to can be seen and touched now.
    [[nodiscard]] static bool controlsShown(const engine::GameObject* widget);

    // Call once a frame before reading: `shown` as above, `anyHeld` whether any of the
    // vehicle's controls reads non-zero. Returns whether input may drive the vehicle.
    bool open(bool shown, bool anyHeld);
    [[nodiscard]] bool latched() const { return latched_; }

private:
    bool latched_ = false;
};
