// The motorbike's engine, gearbox, brakes, steering and balance, once per physics step.
#include "engine/services/motorbike.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

void Motorbike::onStart() {
    body_ = getComponentInParent<RigidBody>();
    if (!body_) engine().log().print("motorbike: {} has no RigidBody on or above it", gameObject().path());
    if (!frontWheel || !rearWheel) engine().log().print("motorbike: {} needs a front and a rear wheel", gameObject().path());
    if (gearRatios.empty()) gearRatios = {1};
}

void Motorbike::onPhysicsStep() {
    RigidBody* body = body_.get();
    WheelCollider* front = frontWheel.get();
    WheelCollider* rear = rearWheel.get();
    if (!body || !front || !rear) return;
    speed_ = dot(body->velocity(), transform().forward());
    if (useInput) readInput();
    if (crash) {
        rear->motorTorque = 0;
        front->brakeTorque = rear->brakeTorque = brakeTorque;
        return;
    }
    runEngine(*rear);
    brake(*front, *rear);
    steer(*front, *rear);
    keepBalance(*body);
    checkCrash();
}

void Motorbike::onDisable() {
    if (WheelCollider* r = rearWheel.get()) {
        r->motorTorque = 0;
        r->brakeTorque = handBrakeTorque;
    }
    if (WheelCollider* f = frontWheel.get()) f->brakeTorque = brakeTorque;
}

void Motorbike::Die() {
    if (!enabled() && crash) return;  // dies once
    setEnabled(false);
    crash = true;
    engine().log().print("motorbike: {} died", gameObject().path());
    if (onDeath) onDeath(*this);
}

void Motorbike::readInput() {
    Input* in = &Input::of(engine());
    auto read = [in](const char* name) {
        float keys = in->axis(name);
        return keys != 0 ? keys : in->virtualAxis(name);
    };
    throttleInput = clampf(read("Vertical"), -1, 1);
    steerInput = clampf(read("Horizontal"), -1, 1);
}

void Motorbike::runEngine(WheelCollider& rear) {
    float ratio = gearRatios[static_cast<std::size_t>(gear_ - 1)];
    float wheelRpm = std::fabs(speed_) / (2 * kPi * std::max(rear.radius, 0.05f)) * 60;
    rpm_ = std::clamp(wheelRpm * ratio, idleRpm, maxRpm);
    int top = static_cast<int>(gearRatios.size());
    if (rpm_ >= shiftUpRpm && gear_ < top) ++gear_;
    else if (rpm_ <= shiftDownRpm && gear_ > 1) --gear_;

    float drive = 0;
    bool forward = throttleInput > 0;
    bool reversing = throttleInput < 0 && speed_ < 0.5f;  // braked to a stop: back off slowly
    // Nose up past the limit the drive is cut, so full throttle never flips the bike.
    bool wheelie = forward && pitch() > wheelieLimit;
    if ((forward || reversing) && !handBrake && !wheelie && rpm_ < maxRpm) drive = engineTorque * ratio * throttleInput;
    if (reversing) drive *= 0.25f;
    rear.motorTorque = drive;
}

void Motorbike::brake(WheelCollider& front, WheelCollider& rear) {
    bool braking = throttleInput < 0 && speed_ >= 0.5f;
    float b = braking ? brakeTorque * -throttleInput : 0;
    front.brakeTorque = pitch() < -wheelieLimit ? 0 : b;  // nose down: let the front roll
    rear.brakeTorque = b + (handBrake ? handBrakeTorque : 0);
}

namespace {
constexpr float kGravity = 9.81f;
}

void Motorbike::steer(WheelCollider& front, WheelCollider& rear) {
    // A turn of radius R at speed v needs a lean of atan(v^2 / (R g)); the steering stops
    // where that reaches maxLean, so the rider can always hold the bike up.
    float wheelbase = std::max(0.5f, distance(front.transform().position(), rear.transform().position()));
    float v2 = speed_ * speed_;
    float limit = maxSteerAngle;
    if (v2 > 0.01f) {
        float tightest = std::atan(wheelbase * kGravity * std::tan(maxLean * kDeg2Rad) / v2) * kRad2Deg;
        limit = std::min(limit, tightest);
    }
    front.steerAngle = steerInput * limit;
}

float Motorbike::pitch() const {
    return std::asin(clampf(dot(transform().forward(), Vec3::up()), -1, 1)) * kRad2Deg;
}

void Motorbike::keepBalance(RigidBody& body) {
    // The body is held upright and the lean is shown, not simulated: a wheel model leaned
    // for real steers itself further into the lean, which feeds back into a fall. The
    // lean drawn is the one that balances the turn the bike is making, atan(v * yaw / g).
    Vec3 fwd = transform().forward();
    float yawRate = dot(body.angularVelocity(), Vec3::up());  // positive turning right
    lean_ = clampf(std::atan(speed_ * yawRate / kGravity) * kRad2Deg, -maxLean, maxLean);
    float error = dot(cross(transform().up(), Vec3::up()), fwd);  // sine of the roll back to upright
    float spin = dot(body.angularVelocity(), fwd);
    float step = static_cast<float>(engine().time().physicsStep);
    float change = (error * balance * 4 - spin) * std::min(1.0f, balance * step * 4);
    body.addTorque(fwd * change, ForceMode::VelocityChange);
}

void Motorbike::checkCrash() {
    float tilt = std::acos(clampf(dot(transform().up(), Vec3::up()), -1, 1)) * kRad2Deg;
    if (tilt < crashTilt) return;
    crash = true;
    engine().log().print("motorbike: {} crashed", gameObject().path());
    if (onCrash) onCrash(*this);
}

}  // namespace engine
