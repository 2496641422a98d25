// Fades and gates a whole branch of the UI: the alphas of nested groups multiply, a
// group that does not block raycasts lets touches through everything below it, and a
// group that is not interactable disables every button and slider below it.
#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};

// What the groups on an object and above it amount to.
struct GroupState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};
[[nodiscard]] GroupState groupState(const GameObject& object);
// The state below `parent` for an object that carries `group` (or none).
[[nodiscard]] GroupState combine(GroupState parent, const CanvasGroup* group);

}  // namespace engine
