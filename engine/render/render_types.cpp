// Scene-file names and fields of the render components.
#include "engine/render/render_types.h"

#include "engine/assets/asset_codecs.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/registry.h"

namespace engine {

// Gives the registry the text names of one enum and five component types, each name bound to a
// member pointer. The strings stand apart from the C++ identifiers, so renaming a member leaves
// its registered name alone, while changing a string changes the name data must use. Private
// running state, such as a particle effect's age and debt counters, is not registered.
void registerRenderTypes() {
    registerEnum<ClearFlags>({{"Sky", ClearFlags::Sky}, {"SolidColor", ClearFlags::SolidColor}});
    registerType<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("near", &Camera::nearClip)
        .field("far", &Camera::farClip)
        .field("clearColor", &Camera::clearColor)
        .field("clearFlags", &Camera::clearFlags)
        .field("skyTop", &Camera::skyTop)
        .field("skyHorizon", &Camera::skyHorizon);
    // Mesh and material are shared pointers, unlike the plain values of the other components. With
    // no material texture, shownTexture() falls back to the mesh's own.
    registerType<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("castShadows", &MeshRenderer::castShadows);
    registerType<Light>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient)
        .field("shadows", &Light::shadows);
    // heightAt() raises a wave length below 0.01 to 0.01, so a zero here does not divide by zero.
    registerType<WaterSurface>("WaterSurface")
        .field("waveHeight", &WaterSurface::waveHeight)
        .field("waveLength", &WaterSurface::waveLength)
        .field("waveSpeed", &WaterSurface::waveSpeed);
    // With both playOnEnable and playOnStart set, the second play() returns at once while the
    // first is still emitting, so the burst comes out once.
    registerType<ParticleEffect>("ParticleEffect")
        .field("startSpeed", &ParticleEffect::startSpeed)
        .field("startLifetime", &ParticleEffect::startLifetime)
        .field("rate", &ParticleEffect::rate)
        .field("looping", &ParticleEffect::looping)
        .field("duration", &ParticleEffect::duration)
        .field("color", &ParticleEffect::color)
        .field("startSize", &ParticleEffect::startSize)
        .field("spread", &ParticleEffect::spread)
        .field("gravityModifier", &ParticleEffect::gravityModifier)
        .field("burst", &ParticleEffect::burst)
        .field("playOnStart", &ParticleEffect::playOnStart)
        .field("playOnEnable", &ParticleEffect::playOnEnable)
        .field("maxParticles", &ParticleEffect::maxParticles)
        .field("rateOverDistance", &ParticleEffect::rateOverDistance)
        .field("growth", &ParticleEffect::growth)
        .field("additive", &ParticleEffect::additive)
        .method("Play", &ParticleEffect::play)
        .method("Stop", &ParticleEffect::stop);
}

}  // namespace engine
