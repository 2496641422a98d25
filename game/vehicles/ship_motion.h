// The jet ski model's motion on the water: ShipBobble rocks it on the waves, harder and
// faster the faster the craft goes; ShipTilt banks it into turns. Each sets the whole
// local rotation of its own object, so they sit on different objects of the model.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/vehicles/rotation_memo.h"

namespace engine {
class ParticleEffect;
}  // namespace engine

class ShipController;

class ShipBobble : public engine::Component {
public:
    engine::Ref<ShipController> control;  // optional: without it the rocking stays gentle
    engine::Ref<engine::GameObject> mTrans;
    engine::Vec3 mOffset{};  // x and y: random phases
    engine::Vec2 mTime{};

protected:
    void onStart() override;
    void onUpdate() override;
};

class ShipTilt : public engine::Component {
public:
    engine::Ref<ShipController> control;
    float degrees = 12;  // bank at full steering
    engine::Ref<engine::GameObject> mTrans;

protected:
    void onStart() override { mTrans = &gameObject(); }
    void onUpdate() override;

private:
    EulerRotation bank_;
};

// The water the jet ski throws up: a wake behind it at speed, thicker the faster it goes,
// and spray off the side it leans towards in a hard turn.
class ShipWake : public engine::Component {
public:
    engine::Ref<ShipController> control;
    engine::Ref<engine::ParticleEffect> wake;
    engine::Ref<engine::ParticleEffect> leftSpray;
    engine::Ref<engine::ParticleEffect> rightSpray;
    float wakeSpeed = 0.25f;    // fraction of top speed from which the wake shows
    float wakeRate = 60;        // particles a second at top speed
    float spraySteering = 0.45f;  // steering from which a turn throws spray (at speed)

protected:
    void onUpdate() override;
};
