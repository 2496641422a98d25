// Renderers and lights join the render world while they are live.
#include "engine/render/mesh_renderer.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

void MeshRenderer::onEnable() { RenderWorld::of(engine()).add(*this); }
void MeshRenderer::onDisable() {
    if (auto* w = engine().system<RenderWorld>()) w->remove(*this);
}

void Light::onEnable() { RenderWorld::of(engine()).add(*this); }
void Light::onDisable() {
    if (auto* w = engine().system<RenderWorld>()) w->remove(*this);
}

float WaterSurface::heightAt(float height, float length, float speed, Vec3 p, double time) {
    // Two crossing wave trains read as water rather than as a corrugated sheet; the
    // shader computes the same sum.
    float k = 2 * kPi / std::max(0.01f, length);
    auto t = static_cast<float>(std::fmod(time, 3600.0));
    float a = std::sin(k * (p.x + speed * t));
    float b = std::sin(k * 0.7f * (p.z * 0.8f + p.x * 0.6f) + speed * t * k * 0.9f);
    return height * 0.5f * (a + b);
}

}  // namespace engine
