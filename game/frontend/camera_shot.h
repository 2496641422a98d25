// One shot of a cutscene: a camera that glides from where it stands to `to` over
// `seconds` of game time once it is switched on, always looking at `lookAt`.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class CameraShot : public engine::Component {
public:
    engine::Vec3 to;
    engine::Vec3 lookAt;
    float seconds = 2;

protected:
    void onEnable() override;
    void onLateUpdate() override;
};
