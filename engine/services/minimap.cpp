// Minimap placement and icon removal.
#include "engine/services/minimap.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/system.h"

namespace engine {

namespace {

// Counts icon switches per engine, so views know when their icon list is stale.
class MinimapIcons : public System {
public:
    static MinimapIcons& of(Engine& engine) { return engine.systemOrAdd<MinimapIcons>(); }
    std::uint64_t version = 1;
};

}  // namespace

void MinimapIcon::onEnable() { ++MinimapIcons::of(engine()).version; }
void MinimapIcon::onDisable() { ++MinimapIcons::of(engine()).version; }

void MinimapIcon::remove(double delay) {
    if (removing_ && delay > 0) return;  // an earlier removal is already on its way
    removing_ = true;
    engine().destroy(*this, delay);
}

Vec2 MinimapView::mapPoint(Vec3 world) const {
    Vec3 centre = target ? target->transform.position() : Vec3{};
    Vec3 d = world - centre;
    Vec2 p{d.x, d.z};
    if (rotateWithTarget && target) {
        float yaw = target->transform.eulerAngles().y * kDeg2Rad;  // turn so the target faces up
        float c = std::cos(yaw), s = std::sin(yaw);
        p = {c * d.x - s * d.z, s * d.x + c * d.z};
    }
    float k = range > 0 ? size * 0.5f / range : 0;
    return p * k;
}

std::vector<MinimapItem> MinimapView::items() const {
    std::vector<MinimapItem> out;
    float half = size * 0.5f;
    const std::uint64_t version = MinimapIcons::of(engine()).version;
    if (version != iconsVersion_) {
        icons_.clear();
        for (MinimapIcon* icon : engine().findObjectsOfType<MinimapIcon>()) icons_.emplace_back(icon);
        iconsVersion_ = version;
    }
    for (const Ref<MinimapIcon>& ref : icons_) {
        MinimapIcon* icon = ref.get();
        if (!icon || !icon->isActiveAndEnabled() || !icon->shown) continue;
        Vec2 p = mapPoint(icon->transform().position());
        if (std::fabs(p.x) <= half && std::fabs(p.y) <= half) out.push_back({icon, p});
    }
    return out;
}

}  // namespace engine
