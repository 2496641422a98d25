// The jet ski model's motion on the water: ShipBobble rocks it on the waves, harder and
// faster the faster the craft goes; ShipTilt banks it into turns. Each sets the whole
// local rotation of its own object, so they sit on different objects of the model.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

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
};
