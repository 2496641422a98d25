// Rocking and banking of the jet ski's model.
#include "game/vehicles/ship_motion.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/particle_effect.h"
#include "game/vehicles/ship_controller.h"

// Reads the craft's speed and steering each frame and turns them into looks alone: a two-axis sine
// rocking with random phases, a bank about z, and particle effects switched by thresholds. Nothing
// here writes back to the controller.
void ShipBobble::onStart() {
    mTrans = &gameObject();
    mOffset.x = engine().random().range(0.0f, 10.0f);
    mOffset.y = engine().random().range(0.0f, 10.0f);
}

void ShipBobble::onUpdate() {
    const float dt = static_cast<float>(engine().time().frameDelta);
    // At speed 0 the model rocks up to 0.75 degrees about x and 1.5 about z; at speed 1 both
    // double.
    float a = control ? control->speed() + 1 : 1;
    // The phase is summed step by step, so a change of speed alters the pace of the rocking
    // without making the angle jump.
    mTime.x += a * dt * 0.7326f;
    mTime.y += a * dt * 1.2265f;
    transform().setLocalEulerAngles({a * 0.75f * std::sin(mOffset.x + mTime.x), 0, a * 1.5f * std::sin(mOffset.y + mTime.y)});
}

void ShipTilt::onUpdate() {
    if (control) transform().setLocalRotation(bank_({0, 0, control->steering() * degrees}));
}

namespace {

void emitWhile(engine::ParticleEffect* fx, bool on) {
    if (!fx) return;
    // Acts only on a change of state, so an effect already playing is not started again every
    // frame.
    if (on && !fx->isPlaying()) fx->play();
    else if (!on && fx->isPlaying()) fx->stop();
}

}  // namespace

void ShipWake::onUpdate() {
    if (!control) return;
    const float speed = control->speed();
    const float steering = control->steering();
    const bool moving = speed > wakeSpeed;
    if (wake) wake->rate = wakeRate * speed;
    emitWhile(wake.get(), moving);
    // Turning right the craft leans right and throws the water up on its left.
    emitWhile(leftSpray.get(), moving && steering > spraySteering);
    // With spraySteering at 0.45, steering of 0.5 sprays on the left, -0.5 on the right, and
    // exactly 0.45 on neither.
    emitWhile(rightSpray.get(), moving && steering < -spraySteering);
}
