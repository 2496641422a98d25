// The camera for a bike: it trails the bike with the follow camera's step (in the
// per-frame update), and adds two keys: G rights a fallen bike, R restarts the scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/vehicles/layer_mask.h"

namespace engine {
class RigidBody;
}

class MyBikeCam : public engine::Component {
public:
    static constexpr float kRightingForce = 500000;  // newtons upward, for one step
    static constexpr float kRestCooldown = 2;        // seconds between rightings

    engine::Ref<engine::GameObject> target;
    float smooth = 0.3f;
    float distance = 5;
    float height = 1;
    float Angle = 20;
    LayerMask lineOfSightMask;
    float wallMargin = 0;  // as the follow camera's
    float yVelocity = 0;
    int Switch = 0;       // not 0: the camera stands still
    float restTime = 0;   // cooldown of RestBike, falls with game time
    engine::Ref<engine::RigidBody> myRigidbody;

    // Throws the bike up and sets it upright facing the camera's heading, at most every
    // two seconds of game time.
    void RestBike();
    // How far behind the pivot the camera stands this frame.
    [[nodiscard]] float AdjustLineOfSight(engine::Vec3 pivot, engine::Vec3 direction) const;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void follow(float dt);
    void restartScene();
    engine::RigidBody* bodyOfTarget() const;
    bool warnedNoBody_ = false;
};
