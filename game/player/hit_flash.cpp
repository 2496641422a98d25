// Which edge a shot lights, and its fade.
#include "game/player/hit_flash.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"

// Picks one of four edge images by the shot's direction relative to the camera and fades it out
// linearly. A hit enters through FlashFrom, which looks up the scene's flash and calls Flash. That
// sets lit_ and remaining_, which onUpdate counts down until it drops lit_.
void HitFlash::onStart() {
    for (engine::Image* edge : {left.get(), right.get(), top.get(), bottom.get()}) setAlpha(edge, 0);
}

void HitFlash::setAlpha(engine::Image* edge, float a) const {
    if (!edge) return;
    edge->color.a = a;
    // An edge at zero alpha is switched off as well, and alphaOf reads it as 0.
    edge->gameObject().setActive(a > 0);
}

float HitFlash::alphaOf(const engine::Image* edge) const {
    return edge && edge->gameObject().activeSelf() ? edge->color.a : 0.0f;
}

HitFlash* HitFlash::find(engine::Engine& engine) {
    if (HitFlash* only = Tally::count == 1 ? found_.get() : nullptr) {
        // What the search would answer: the flash if its object is in the scene and
        // switched on, and the flash is not on its way out.
        const engine::GameObject& g = only->gameObject();
        const bool inScene = &g.scene() == engine.scene() && g.activeInHierarchy() && g.getComponent<HitFlash>() == only;
        return inScene ? only : nullptr;
    }
    HitFlash* flash = engine.findObjectOfType<HitFlash>();
    if (flash) found_ = flash;
    return flash;
}

void HitFlash::FlashFrom(engine::Engine& engine, engine::Vec3 from, engine::Vec3 playerAt) {
    if (HitFlash* flash = find(engine)) flash->Flash(from, playerAt);
}

void HitFlash::Flash(engine::Vec3 from, engine::Vec3 playerAt) {
    engine::Camera* cam = engine::Camera::main(engine());
    engine::Vec3 toShooter = from - playerAt;
    engine::Image* edge = bottom.get();
    if (cam) {
        engine::Transform& t = cam->transform();
        engine::Vec3 ahead = t.forward();
        ahead.y = 0;
        float side = engine::dot(toShooter, t.right());
        float front = engine::dot(toShooter, ahead.normalized());
        // The larger component wins: side 3 and front -4 light the bottom edge. A tie goes to top
        // or bottom, and a shot from the player's own position to the bottom.
        if (std::abs(side) > std::abs(front))
            edge = side < 0 ? left.get() : right.get();
        else
            edge = front > 0 ? top.get() : bottom.get();
    }
    // onUpdate fades only lit_, so an edge left behind by a new hit would stay lit.
    if (lit_ && lit_ != edge) setAlpha(lit_, 0);
    lit_ = edge;
    remaining_ = flashSeconds;
    setAlpha(lit_, peakAlpha);
}

void HitFlash::onUpdate() {
    if (!lit_ || remaining_ <= 0) return;
    remaining_ -= static_cast<float>(engine().time().deltaTime);
    // With the defaults, 0.25 seconds left gives 0.7 * 0.25 / 0.5 = 0.35.
    float a = flashSeconds > 0 ? peakAlpha * std::max(0.0f, remaining_) / flashSeconds : 0;
    setAlpha(lit_, a);
    if (a <= 0) lit_ = nullptr;
}
