// What a renderer keeps between frames: programs, GPU caches, merged groups, the sun's
// map. Shared by the renderer's source files only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/frustum.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/gl/map_picture.h"
#include "engine/render/gl/painter_2d.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/gl/static_batches.h"
#include "engine/render/render_world.h"

namespace engine {

namespace gl {

struct Sun {
    Vec3 direction;  // the way the light travels
    Quat rotation;
    Vec3 color;
    Vec3 ambient;
    bool shadows;
};

}  // namespace gl

struct Renderer::Impl {
    gl::GpuCache cache;
    gl::FontAtlas font;
    gl::ShaderProgram surface{"surface", gl::shaders::kSurfaceVertex, gl::shaders::kSurfaceFragment};
    gl::ShaderProgram depth{"depth", gl::shaders::kDepthVertex, gl::shaders::kDepthFragment};
    gl::ShaderProgram sky{"sky", gl::shaders::kSkyVertex, gl::shaders::kSkyFragment};
    // Built on the first frame with particles: the first screens have none, and a window
    // shows its first picture sooner without waiting for it.
    std::optional<gl::ShaderProgram> particles;
    gl::Painter2D painter{cache, font};
    gl::StaticBatches batches;
    gl::GpuMesh particleMesh, glowMesh;
    gl::GpuMesh waterGrid;  // what a water plane is drawn with, made on first use
    GLuint emptyVao = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    // What the shadow map holds, to skip drawing it again when nothing changed.
    bool shadowValid = false, shadowHadLoose = false;
    Mat4 shadowView;
    std::uint64_t shadowGeneration = 0;
    // The minimaps' picture of the scenery: drawn again once the merged groups changed and
    // then kept still a while, and not more often than every few seconds.
    gl::MapPicture map;
    GLuint mapFbo = 0;
    std::uint64_t mapGeneration = 0;
    int mapSettle = 0, mapCooldown = 0;
    int drawCalls = 0;
    int frameCount = 0;
    const Scene* shownScene = nullptr;  // the scene the last frame drew
    int trimNext = 0;  // frames until the heap is trimmed after the groups changed, 0: none due
    std::uint64_t prunedGeneration = 0;  // the merged groups' generation at the last prune
    std::vector<const Mesh*> drawnLoose;  // scratch of the prune: meshes loose renderers draw
    // The stored "graphicsQuality" (0 low, 1 high), read again now and then so the
    // settings panel's change shows without a restart.
    int quality = 1;

    Impl();
    ~Impl();
    [[nodiscard]] bool isWater(const MeshRenderer& r) const;
    void drawShadows(const Mat4& lightViewProj);
    // What one pass of the surface program sees; the defaults are a plain picture: no
    // shadows, fog or waves in motion, simple water.
    struct SurfacePass {
        Mat4 viewProj, lightViewProj;
        Vec3 eye, fogColor;
        float fogDensity = 0, time = 0;
        bool shadows = false;
        int waterDetail = 0;
    };
    // The surface program with the pass's view, the sun and the shadow map bound.
    void beginSurfaces(const SurfacePass& pass, const gl::Sun& sun);
    // The merged groups, in the program beginSurfaces set up.
    void drawGroups();
    void updateMapPicture(const Engine& engine, const gl::Sun& sun);
    void drawMapPicture(const gl::Sun& sun);
    void drawSky(const Camera& cam, const gl::Sun& sun);
    void drawSurfaces(const Engine& engine, const Camera& cam, const Mat4& viewProj, const Mat4& lightViewProj,
                      const gl::Sun& sun);
    void drawLoose(MeshRenderer& r, const gl::Frustum& view);
    void drawParticles(RenderWorld& world, const Camera& cam, const Mat4& viewProj);
    void drawParticleBatch(RenderWorld& world, const Camera& cam, const Mat4& viewProj, bool additive);
    void drawOverlay(const RenderWorld& world, const FrameFigures& f, int width, int height);
};

}  // namespace engine
