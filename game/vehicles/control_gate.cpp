// The gate between the on-screen controls and a vehicle.
#include "game/vehicles/control_gate.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

// A missing widget counts as controls shown; a frame with them hidden latches the gate, and one
// with them shown and nothing held frees it.
bool ControlGate::controlsShown(const engine::GameObject* widget) {
    if (!widget) return true;
    engine::GroupState g = engine::groupState(*widget);
    return g.interactable && g.alpha > 0;
}

bool ControlGate::open(bool shown, bool anyHeld) {
    if (!shown) latched_ = true;
    else if (latched_ && !anyHeld) latched_ = false;
    return !latched_;
}
