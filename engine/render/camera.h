// A camera: where the picture is taken from, and the maths between world points, the
// viewport (0..1 from the bottom left, z = depth in world units) and screen pixels.
// All of it works headless, on the screen size of the run.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mat4.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    [[nodiscard]] Vec3 at(float distance) const { return origin + direction * distance; }
};

class RenderWorld;

enum class ClearFlags { Sky, SolidColor };

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    ClearFlags clearFlags = ClearFlags::Sky;
    Color skyTop{0.30f, 0.56f, 0.92f, 1};
    Color skyHorizon{0.78f, 0.89f, 0.98f, 1};

    // The first active camera on an object tagged "MainCamera"; null when there is none.
    [[nodiscard]] static Camera* main(Engine& engine);

    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    [[nodiscard]] float aspect() const;

    [[nodiscard]] Vec3 worldToViewportPoint(Vec3 world) const;
    [[nodiscard]] Vec3 worldToScreenPoint(Vec3 world) const;
    [[nodiscard]] Vec3 viewportToWorldPoint(Vec3 viewport) const;
    [[nodiscard]] Vec3 screenToWorldPoint(Vec3 screen) const;
    // The ray from the near plane through a pixel (origin bottom left).
    [[nodiscard]] Ray screenPointToRay(Vec2 pixel) const;
    [[nodiscard]] Ray viewportPointToRay(Vec2 viewport) const;

    [[nodiscard]] Mat4 viewMatrix() const;
    [[nodiscard]] Mat4 projectionMatrix() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // The view matrix of the last pose asked about, and tan(fov / 2) of the last field
    // of view: game code projects several points a frame from the same camera. Keyed by
    // the exact bits, so a remembered answer is the one the maths would give.
    struct ViewMemo {
        Vec3 position;
        Quat rotation;
        Mat4 view;
        bool known = false;
    };
    struct TanMemo {
        float fieldOfView = 0;
        float halfTan = 0;
        bool known = false;
    };
    [[nodiscard]] float halfFovTan() const;
    // The engine's render world (the screen size lives there), looked up once.
    [[nodiscard]] const RenderWorld& renderWorld() const;
    [[nodiscard]] Vec3 toViewport(Vec3 world, float aspect) const;
    mutable ViewMemo view_;
    mutable TanMemo tan_;
    mutable const RenderWorld* world_ = nullptr;
};

}  // namespace engine
