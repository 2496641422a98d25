// The minimaps' picture of the scenery: the merged groups (what has stood still: land,
// quays, buildings, the camp) and the large loose renderers (everything before the groups
// form, the picture of a single frame included) seen from straight above with an
// orthographic camera, sun lit and without fog or shadows, over the colour of open water.
// Small loose things (people, robots, vehicles, crates) stay out: they are under a texel
// across, and the icons show what matters of them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/gl/renderer_impl.h"
#include "engine/services/minimap.h"

namespace engine {

namespace {

constexpr int kMapSize = 512;             // texels across the picture
constexpr float kMapMaxHalf = 320;        // world units from the picture's centre to its edge, at most
constexpr float kMapMargin = 8;           // world units of open water around the scenery
constexpr float kMapMinRadius = 2.5f;     // world units: loose renderers smaller than this stay out
constexpr int kMapSettle = 30;            // ... before a picture is drawn again
constexpr int kMapCooldown = 180;         // frames between two pictures, at least
const Color kOpenWater{0.13f, 0.36f, 0.55f, 1};

}  // namespace

void Renderer::Impl::updateMapPicture(const Engine& engine, const gl::Sun& sun) {
    if (mapCooldown > 0) --mapCooldown;
    if (batches.generation() != mapGeneration) {
        mapGeneration = batches.generation();
        mapSettle = map.ready() ? kMapSettle : 0;
    }
    if (mapSettle < 0) return;
    if (mapSettle > 0) {
        --mapSettle;
        return;
    }
    if (mapCooldown > 0 && map.ready()) return;
    mapSettle = -1;
    mapCooldown = kMapCooldown;
    // Only a scene with a minimap pays for the picture (the front end's skylines do not).
    if (engine.findObjectsOfType<MinimapView>().empty()) return;
    drawMapPicture(sun);
}

void Renderer::Impl::drawMapPicture(const gl::Sun& sun) {
    constexpr float inf = std::numeric_limits<float>::max();
    Vec2 lo{inf, inf}, hi{-inf, -inf};
    auto take = [&](const MeshRenderer& r) {
        auto [c, radius] = gl::boundsOf(r, worldMatrix(r.transform()));
        lo = {std::min(lo.x, c.x - radius), std::min(lo.y, c.z - radius)};
        hi = {std::max(hi.x, c.x + radius), std::max(hi.y, c.z + radius)};
    };
    for (auto& [key, g] : batches.groups())
        for (MeshRenderer* r : g.members)
            if (r->mesh) take(*r);
    std::vector<MeshRenderer*> large;
    for (MeshRenderer* r : batches.loose()) {
        if (!r->mesh || isWater(*r)) continue;
        if (gl::boundsOf(*r, worldMatrix(r->transform())).second < kMapMinRadius) continue;
        large.push_back(r);
        take(*r);
    }
    if (hi.x < lo.x || hi.y < lo.y) return;  // no scenery yet
    Vec2 centre = (lo + hi) * 0.5f;
    float half = std::min(kMapMaxHalf, std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f + kMapMargin);

    if (!map.texture) {
        glGenTextures(1, &map.texture);
        glBindTexture(GL_TEXTURE_2D, map.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kMapSize, kMapSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::setLinearClamp();
        glGenFramebuffers(1, &mapFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mapFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, map.texture, 0);
        // The picture borrows the sun's map for its depth rather than keeping a megabyte
        // of its own for a picture made every few seconds at most. It is drawn without
        // shadows, so it never reads that map, and the shadow pass draws the map again.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mapFbo);
    glViewport(0, 0, kMapSize, kMapSize);
    glClearColor(kOpenWater.r, kOpenWater.g, kOpenWater.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Straight down, with world +x to the right and world +z up the picture. The eye sits
    // above anything the city holds; the depth range takes in the sea bed too.
    const Vec3 eye{centre.x, 500, centre.y};
    const Mat4 viewProj = Mat4::orthographic(half, half, 1, 1000) * Mat4::view(eye, Quat::euler({90, 0, 0}));
    SurfacePass pass;
    pass.viewProj = viewProj;
    pass.eye = eye;
    pass.fogColor = {kOpenWater.r, kOpenWater.g, kOpenWater.b};
    beginSurfaces(pass, sun);
    drawGroups();
    const gl::Frustum view(viewProj);
    for (MeshRenderer* r : large) drawLoose(*r, view);
    shadowValid = false;
    map.min = centre - Vec2{half, half};
    map.max = centre + Vec2{half, half};
}

}  // namespace engine
