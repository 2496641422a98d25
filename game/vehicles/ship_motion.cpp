// Rocking and banking of the jet ski's model.
#include "game/vehicles/ship_motion.h"

#include <cmath>

#include "engine/core/engine.h"
#include "game/vehicles/ship_controller.h"

void ShipBobble::onStart() {
    mTrans = &gameObject();
    mOffset.x = engine().random().range(0.0f, 10.0f);
    mOffset.y = engine().random().range(0.0f, 10.0f);
}

void ShipBobble::onUpdate() {
    const float dt = static_cast<float>(engine().time().frameDelta);
    float a = control ? control->speed() + 1 : 1;
    mTime.x += a * dt * 0.7326f;
    mTime.y += a * dt * 1.2265f;
    transform().setLocalEulerAngles({a * 0.75f * std::sin(mOffset.x + mTime.x), 0, a * 1.5f * std::sin(mOffset.y + mTime.y)});
}

void ShipTilt::onUpdate() {
    if (control) transform().setLocalEulerAngles({0, 0, control->steering() * degrees});
}
