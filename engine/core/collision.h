// What a contact event tells the components on either side of it.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Component;
class GameObject;

// Valid for the duration of the call that receives it.
struct Collision {
    GameObject* other = nullptr;      // the other collider's object
    Component* otherCollider = nullptr;
    Component* otherBody = nullptr;   // the other collider's rigid body, if any
    Component* thisCollider = nullptr;  // the receiving side's own collider in this contact
    Vec3 point{};                     // a contact point (collisions only)
    Vec3 normal{};
    Vec3 relativeVelocity{};
};

}  // namespace engine
