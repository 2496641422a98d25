// MyBike's frame: input, push, speed-scaled turn and lean; and the wheel poses each step.
#include "game/vehicles/bike.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace {

// The engine axis, or the on-screen layer's axis of that name while the keys are idle,
// so a phone's on-screen controls and a replay drive the bike as the keyboard does.
float readAxis(engine::Engine& e, const char* name) {
    engine::Input* in = &engine::Input::of(e);
    float keys = in->axis(name);
    return engine::clampf(keys != 0 ? keys : in->virtualAxis(name), -1, 1);
}

void placeOnWheel(const engine::Ref<engine::WheelCollider>& wheel, const engine::Ref<engine::GameObject>& visual) {
    if (!wheel || !visual) return;
    engine::WheelPose pose = wheel->getWorldPose();
    visual->transform.setPosition(pose.position);
    visual->transform.setRotation(pose.rotation);
}

}  // namespace

void MyBike::onStart() {
    bikeRigibody = getComponent<engine::RigidBody>();
    auto& log = engine().log();
    std::string where = gameObject().path();
    if (!bikeRigibody) log.print("MyBike: {} has no RigidBody on its own object; it will not move", where);
    if (speed <= 0) log.print("MyBike: {}: speed must be above 0, got {}; the bike will neither push nor turn", where, speed);
    if (!frontWheel || !rearWHeel) log.print("MyBike: {}: frontWheel and rearWHeel must both be set", where);
    if (!frontWheelTrans || !rearWHeelTrans) log.print("MyBike: {}: frontWheelTrans and rearWHeelTrans must both be set", where);
}

void MyBike::onUpdate() {
    float dt = static_cast<float>(engine().time().deltaTime);
    readInput();
    push(dt);
    steer(dt);
    lean();
}

void MyBike::onPhysicsStep() {
    placeOnWheel(frontWheel, frontWheelTrans);
    placeOnWheel(rearWHeel, rearWHeelTrans);
}

void MyBike::readInput() {
    forward = readAxis(engine(), "Vertical");
    turn = readAxis(engine(), "Horizontal");
}

// The push and the lean were tuned at 60 frames a second, once a frame: scaled by the
// frame's length in sixtieths of a second, they give the same ride at any frame rate, and
// exactly the tuned one at 60.
void MyBike::push(float dt) {
    if (engine::RigidBody* body = bikeRigibody.get())
        body->addForce(transform().forward() * (forward * speed * dt * 60), engine::ForceMode::Acceleration);
}

void MyBike::steer(float dt) {
    engine::RigidBody* body = bikeRigibody.get();
    if (!body) return;
    float a = turn * steerAmount * dt;
    float k = turnFactor(body->velocity().sqrLength());
    // The roll given here is replaced by the lean at once; only the yaw stays.
    transform().rotate({0, a * k, -a * k});
}

void MyBike::lean() {
    // With a lean of its own the bike leans harder the faster it goes, so it shows on a
    // bike whose steering is tuned small; without one it leans by the steering.
    const float v = bikeRigibody ? bikeRigibody->velocity().length() : 0.0f;
    const float want = leanAmount > 0 ? turn * leanAmount * engine::clamp01(v / kFullLeanSpeed) : turn * steerAmount / 60;
    float l = engine::clampf(want, -kMaxLean, kMaxLean);
    engine::Vec3 e = transform().eulerAngles();
    transform().setEulerAngles({e.x, e.y, turn != 0 ? -l : 0});
}
