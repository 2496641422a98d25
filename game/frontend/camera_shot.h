// One shot of a cutscene: a camera that glides from where it stands to `to` over
// `seconds` of game time once it is switched on, looking at `lookAt`, or panning from
// `lookAt` to `lookAtEnd` when that is given.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"

class CameraShot : public engine::Component {
public:
    engine::Vec3 to;
    engine::Vec3 lookAt;
    std::optional<engine::Vec3> lookAtEnd;
    float seconds = 2;

protected:
    void onEnable() override;
    void onLateUpdate() override;

private:
    double elapsed_ = 0;
};
