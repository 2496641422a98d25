// Registers the render facility's scene types: Camera, MeshRenderer, Light,
// WaterSurface and ParticleEffect.
#pragma once

namespace engine {

void registerRenderTypes();

}  // namespace engine
