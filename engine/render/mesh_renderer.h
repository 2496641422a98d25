// Draws a mesh with a material at its object's pose. Turning the component off hides
// it; swapping the material's texture or colour shows at the next frame.
#pragma once

#include <memory>

#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/core/component.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;

    // What the drawing samples: the material's texture, else the model's own.
    [[nodiscard]] std::shared_ptr<Texture> shownTexture() const {
        if (material && material->mainTexture) return material->mainTexture;
        return mesh ? mesh->texture : nullptr;
    }

protected:
    void onEnable() override;
    void onDisable() override;
};

// The directional light of a scene: it shines along its object's forward axis. The
// ambient colour lights what the sun does not reach.
class Light : public Component {
public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    Color ambient{0.5f, 0.53f, 0.6f, 1};
    bool shadows = true;

protected:
    void onEnable() override;
    void onDisable() override;
};

// Tunes the waves of a water surface on the same object (a plane MeshRenderer). A plane
// on the "Water" layer waves with these defaults even without one.
class WaterSurface : public Component {
public:
    float waveHeight = 0.25f;  // crest above the rest level, world units
    float waveLength = 9;      // world units between crests
    float waveSpeed = 1.2f;    // how fast crests travel, world units per second

    // The surface's height above its rest level at a world point and game time; the
    // drawing uses the same waves.
    [[nodiscard]] static float heightAt(float waveHeight, float waveLength, float waveSpeed, Vec3 world, double time);
    [[nodiscard]] float heightAt(Vec3 world, double time) const {
        return heightAt(waveHeight, waveLength, waveSpeed, world, time);
    }
};

}  // namespace engine
