// Camera maths: a left-handed perspective view along the camera's +z.
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_world.h"

namespace engine {

// Turns world points into viewport and pixel positions and back, with the pose read from the
// object's transform and the screen size from the render world. The way out runs through
// toViewport, which divides by depth; the way back runs through viewportToWorldPoint, and the
// pixel versions only scale by the screen size. z carries the view depth both ways, which is what
// makes a round trip possible. Enabling a camera enters it in the render world's list, where main
// looks first.
Camera* Camera::main(Engine& engine) {
    // The render world lists the enabled cameras, so the usual case (one live camera tagged
    // "MainCamera") costs no scene walk; with several, the first in scene order wins.
    Camera* found = nullptr;
    // Every match raises the count, but only the first is kept, since the old value is zero just
    // once.
    int candidates = 0;
    for (Camera* c : RenderWorld::of(engine).cameras())
        if (c->gameObject().compareTag("MainCamera") && c->isActiveAndEnabled() && !candidates++) found = c;
    if (candidates <= 1) return found;
    for (GameObject* o : engine.findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// A system, once added, stays for the engine's life: the one found first is kept.
const RenderWorld& Camera::renderWorld() const {
    if (!world_) world_ = &RenderWorld::of(engine());
    return *world_;
}

int Camera::pixelWidth() const { return renderWorld().screenWidth(); }
int Camera::pixelHeight() const { return renderWorld().screenHeight(); }
float Camera::aspect() const {
    const RenderWorld& w = renderWorld();
    // Both sizes are cast first: 1920 by 1080 gives 1.78, where integer division would give 1.
    return static_cast<float>(w.screenWidth()) / static_cast<float>(w.screenHeight());
}

Mat4 Camera::viewMatrix() const {
    const Vec3 position = transform().position();
    const Quat rotation = transform().rotation();
    // Comparing the pose on each call means nobody has to tell the camera that its transform
    // moved.
    if (!view_.known || !sameBits(position, view_.position) || !sameBits(rotation, view_.rotation))
        view_ = {position, rotation, Mat4::view(position, rotation), true};
    return view_.view;
}

Mat4 Camera::projectionMatrix() const { return Mat4::perspective(fieldOfView, aspect(), nearClip, farClip); }

float Camera::halfFovTan() const {
    if (!tan_.known || !sameBits(fieldOfView, tan_.fieldOfView))
        tan_ = {fieldOfView, std::tan(fieldOfView * kDeg2Rad * 0.5f), true};
    return tan_.halfTan;
}

Vec3 Camera::toViewport(Vec3 world, float aspect) const {
    Vec3 v = viewMatrix().transformPoint(world);
    // At 60 degrees the half tangent is 0.577 and t is 1.732, so a view point (0, 1, 2) gets ny
    // 0.866 and viewport y 0.933. Behind the camera x and y come out mirrored; callers tell by the
    // negative z.
    float t = 1.0f / halfFovTan();
    // Points in the eye's own plane have no projection; keep them finite.
    float depth = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
    float nx = v.x * t / aspect / depth, ny = v.y * t / depth;
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, v.z};
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const { return toViewport(world, aspect()); }

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const RenderWorld& w = renderWorld();
    const auto width = static_cast<float>(w.screenWidth()), height = static_cast<float>(w.screenHeight());
    Vec3 v = toViewport(world, width / height);
    return {v.x * width, v.y * height, v.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 vp) const {
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // Undoes toViewport: 0..1 becomes -1..1, then grows with depth.
    Vec3 local{(vp.x * 2 - 1) * t * aspect() * vp.z, (vp.y * 2 - 1) * t * vp.z, vp.z};
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    return viewportToWorldPoint(
        {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z});
}

Ray Camera::viewportPointToRay(Vec2 vp) const {
    Vec3 onNear = viewportToWorldPoint({vp.x, vp.y, nearClip});
    Vec3 onFar = viewportToWorldPoint({vp.x, vp.y, nearClip + 1});
    return {onNear, (onFar - onNear).normalized()};
}

Ray Camera::screenPointToRay(Vec2 p) const {
    return viewportPointToRay({p.x / static_cast<float>(pixelWidth()), p.y / static_cast<float>(pixelHeight())});
}

void Camera::onEnable() { RenderWorld::of(engine()).add(*this); }

void Camera::onDisable() {
    if (auto* w = engine().system<RenderWorld>()) w->remove(*this);
}

}  // namespace engine
