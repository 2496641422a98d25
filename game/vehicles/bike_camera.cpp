// The bike camera's frame: the two keys, the righting cooldown, then the follow step.
#include "game/vehicles/bike_camera.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_manager.h"

// Runs the bike camera's frame: fetch the target's body anew, answer the keys, count down the
// righting cooldown, then follow. Without a target the whole frame is skipped, keys included. A
// set `Switch` stops only the follow step, so righting and restarting still work.
engine::RigidBody* MyBikeCam::bodyOfTarget() const {
    engine::GameObject* t = target.get();
    return t ? t->getComponent<engine::RigidBody>() : nullptr;
}

void MyBikeCam::onStart() { myRigidbody = bodyOfTarget(); }

void MyBikeCam::onUpdate() {
    if (!target) return;
    myRigidbody = bodyOfTarget();
    float dt = static_cast<float>(engine().time().deltaTime);
    if (engine::Input* in = engine().system<engine::Input>()) {
        if (in->keyDown(engine::Key::G)) RestBike();
        if (in->keyDown(engine::Key::R)) restartScene();
    }
    // moveTowardsf stops at exactly 0, which the != 0 test in RestBike needs before it allows
    // another righting.
    if (restTime != 0) restTime = engine::moveTowardsf(restTime, 0, dt);
    if (Switch != 0) return;
    followStep(dt);
}

void MyBikeCam::RestBike() {
    if (restTime != 0) return;
    engine::RigidBody* body = myRigidbody.get();
    if (!body) {
        // Logged once, however often G is pressed; no cooldown starts, since nothing was righted.
        if (!warnedNoBody_)
            engine().log().print("MyBikeCam: {}: the target has no RigidBody to right", gameObject().path());
        warnedNoBody_ = true;
        return;
    }
    body->addForce({0, kRightingForce, 0}, engine::ForceMode::Force);
    body->moveRotation(engine::Quat::euler({0, transform().eulerAngles().y, 0}));
    restTime = kRestCooldown;
}

void MyBikeCam::restartScene() {
    engine::SceneManager::of(engine()).reload();
}
