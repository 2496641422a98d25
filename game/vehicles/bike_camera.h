// The camera for a bike: it trails the bike with the shared follow step (in the
// per-frame update, and not while `Switch` is set), and adds two keys: G rights a fallen
// bike, R restarts the scene.
#pragma once

#include "engine/core/component.h"
#include "game/vehicles/follow_rig.h"

namespace engine {
class RigidBody;
}

class MyBikeCam : public FollowRig {
public:
    static constexpr float kRightingForce = 500000;  // newtons upward, for one step
    static constexpr float kRestCooldown = 2;        // seconds between rightings

    float restTime = 0;  // cooldown of RestBike, falls with game time
    engine::Ref<engine::RigidBody> myRigidbody;

    // Throws the bike up and sets it upright facing the camera's heading, at most every
    // two seconds of game time.
    void RestBike();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void restartScene();
    engine::RigidBody* bodyOfTarget() const;
    bool warnedNoBody_ = false;
};
