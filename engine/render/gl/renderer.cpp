// One frame: shadow map from the sun, the sky, merged and loose meshes, water, particles,
// then the flat layer. Draw calls are counted into the render world's figures.
#include "engine/render/gl/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/game_object.h"
#include "engine/render/gl/renderer_impl.h"
#include "engine/render/gl/ui_drawer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/store/store.h"

namespace engine {

using gl::boundsOf;
using gl::Frustum;
using gl::ShaderProgram;
using gl::Sun;

namespace {

constexpr int kShadowSize = 1024;
constexpr float kShadowHalfExtent = 45;  // world units around the focus the sun's map covers
constexpr float kShadowStep = 2;         // world units the map's focus moves by
constexpr float kFogDensity = 0.0032f;
constexpr float kSunScale = 0.55f;

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// A 10 x 10 plane cut into cells small enough for waves to bend it, made straight into
// `out`: only the driver keeps its vertices, not a mesh on the side as well.
void uploadWaterGrid(gl::GpuMesh& out) {
    constexpr int n = 96;
    constexpr std::size_t side = n + 1;
    Mesh m;
    m.positions.reserve(side * side);
    m.normals.reserve(side * side);
    m.uvs.reserve(side * side);
    m.indices.reserve(std::size_t{n} * n * 6);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float fx = static_cast<float>(x) / n, fz = static_cast<float>(z) / n;
            m.positions.push_back({fx * 10 - 5, 0, fz * 10 - 5});
            m.normals.push_back(Vec3::up());
            m.uvs.push_back({fx, fz});
        }
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(n); ++z)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(n); ++x) {
            std::uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    std::vector<gl::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(m.positions.size());
    indices.reserve(m.indices.size());
    gl::appendVertices(m, nullptr, nullptr, Color::white(), vertices, indices);
    out.upload(vertices, indices);
}

gl::Sun sunOf(const RenderWorld& world) {
    for (Light* l : world.lights()) {
        Quat q = l->transform().rotation();
        // Ambient plus the sun at intensity 1 sum to about white, so a lit face of a flat
        // colour shows that colour rather than washing out.
        return {(q * Vec3::forward()).normalized(), q, rgb(l->color) * (l->intensity * kSunScale), rgb(l->ambient),
                l->shadows};
    }
    // No light in the scene: a soft sun from the upper right, so shapes still read.
    Quat q = Quat::euler({50, -30, 0});
    return {(q * Vec3::forward()).normalized(), q, Vec3{1, 0.97f, 0.9f} * kSunScale, {0.5f, 0.53f, 0.6f}, false};
}

}  // namespace

Renderer::Impl::Impl() {
    glGenVertexArrays(1, &emptyVao);
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    // 16 bits of depth over the light's range are finer than the shadow bias, at half
    // the memory of 24 (which drivers keep in 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    gl::setLinearClamp();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Renderer::Impl::~Impl() {
    if (mapFbo) glDeleteFramebuffers(1, &mapFbo);
    if (map.texture) glDeleteTextures(1, &map.texture);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowMap);
    glDeleteVertexArrays(1, &emptyVao);
}

bool Renderer::Impl::isWater(const MeshRenderer& r) const {
    return r.gameObject().layer == Layers::kWater || r.getComponent<WaterSurface>() != nullptr;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::draw(Engine& engine, int width, int height) {
    auto started = std::chrono::steady_clock::now();
    Impl& d = *impl_;
    d.drawCalls = 0;
    RenderWorld& world = RenderWorld::of(engine);
    world.setScreenSize(width, height);
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);

    Camera* cam = world.viewCamera();
    d.batches.update(world.renderers(), cam ? cam->transform().position() : Vec3{},
                     [&](const MeshRenderer& r) { return !d.isWater(r); });
    Sun sun = sunOf(world);
    if (d.frameCount % 120 == 0) d.quality = engine.store().getInt("graphicsQuality", 1) <= 0 ? 0 : 1;
    // Low quality: no sun shadows (the costliest pass on a weak phone).
    if (d.quality == 0) sun.shadows = false;
    d.updateMapPicture(engine, sun);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    if (!cam) {
        // Nothing to look through: a dark screen, the flat layer still on top.
        glClearColor(0.05f, 0.05f, 0.07f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        Mat4 viewProj = cam->projectionMatrix() * cam->viewMatrix();
        // The sun's map follows the camera in steps of a few units: between steps it stays
        // put, so its edges do not crawl and a still scene can keep last frame's map.
        Vec3 focus = cam->transform().position() + cam->transform().forward() * (kShadowHalfExtent * 0.6f);
        auto snap = [](float v) { return std::round(v / kShadowStep) * kShadowStep; };
        focus = {snap(focus.x), snap(focus.y), snap(focus.z)};
        Mat4 lightViewProj = Mat4::orthographic(kShadowHalfExtent, kShadowHalfExtent, 1, 400) *
                             Mat4::view(focus - sun.direction * 200, sun.rotation);
        if (sun.shadows) d.drawShadows(lightViewProj);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
        Color clear = cam->clearColor;
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        d.drawSurfaces(engine, *cam, viewProj, lightViewProj, sun);
        // After the surfaces, at the far plane: only pixels nothing covers pay for it.
        if (cam->clearFlags == ClearFlags::Sky) d.drawSky(*cam, sun);
        d.drawParticles(world, *cam, viewProj);
    }
    glDisable(GL_CULL_FACE);
    d.painter.begin(width, height, d.drawCalls);
    gl::drawUi(engine, d.painter, width, height, d.map);
    d.painter.end();
    if (world.overlayShown()) d.drawOverlay(world, world.frameFigures, width, height);

    // What the last scene alone used goes at once (the asset library lets go of it as the
    // next scene comes in), every few seconds what a scene stopped using, and once the
    // merged groups changed, the loose copies of meshes now drawn merged.
    const bool newScene = engine.scene() != d.shownScene;
    d.shownScene = engine.scene();
    const bool regrouped = d.batches.generation() != d.prunedGeneration;
    if (++d.frameCount % 300 == 0 || newScene || regrouped) {
        d.prunedGeneration = d.batches.generation();
        d.drawnLoose.clear();
        for (const MeshRenderer* r : d.batches.loose())
            if (r->mesh) d.drawnLoose.push_back(r->mesh.get());
        std::sort(d.drawnLoose.begin(), d.drawnLoose.end());
        d.cache.prune(d.drawnLoose);
        if (newScene || regrouped) d.trimNext = 2;
    }
    // A rebuilt group's old buffers go once the driver has drawn the frames that used
    // them: two quiet frames after the groups last changed, the heap's free pages go back.
    if (d.trimNext > 0 && --d.trimNext == 0) {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    world.lastFrame.drawCalls = d.drawCalls;
    world.lastFrame.staticBatches = static_cast<int>(d.batches.groups().size());
    world.lastFrame.dynamicRenderers = static_cast<int>(d.batches.loose().size());
    world.lastFrame.renderSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void Renderer::Impl::drawShadows(const Mat4& lightViewProj) {
    const Frustum lightBox(lightViewProj);
    std::vector<std::pair<MeshRenderer*, Mat4>> casters;
    for (MeshRenderer* r : batches.loose()) {
        if (!r->castShadows || !r->mesh || isWater(*r)) continue;
        Mat4 model = worldMatrix(r->transform());
        if (auto [c, radius] = boundsOf(*r, model); lightBox.sees(c, radius)) casters.emplace_back(r, model);
    }
    // Nothing that casts moved, and the map's view is the same: last frame's map holds.
    bool same = shadowValid && casters.empty() && !shadowHadLoose && shadowView.m == lightViewProj.m &&
                shadowGeneration == batches.generation();
    shadowValid = true;
    shadowView = lightViewProj;
    shadowGeneration = batches.generation();
    shadowHadLoose = !casters.empty();
    if (same) return;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only back faces go into the map, so lit faces never shadow themselves. Seen through
    // this engine's left-handed view, outside faces wind counter-clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth.use();
    depth.set("uLightViewProj", lightViewProj);
    depth.set("uModel", Mat4::identity());
    for (auto& [key, g] : batches.groups())
        if (key.castShadows && g.mesh) g.mesh->draw(drawCalls);
    for (auto& [r, model] : casters) {
        float nm[9];
        gl::normalMatrix(model, nm);
        const bool mirrored = nm[0] * (nm[4] * nm[8] - nm[5] * nm[7]) - nm[3] * (nm[1] * nm[8] - nm[2] * nm[7]) +
                                  nm[6] * (nm[1] * nm[5] - nm[2] * nm[4]) <
                              0;
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        depth.set("uModel", model);
        cache.mesh(r->mesh).draw(drawCalls);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Impl::drawSky(const Camera& cam, const Sun& sun) {
    float t = std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
    Quat q = cam.transform().rotation();
    // Inverse of (projection * view) for directions: build it from the camera basis, which
    // is exact and cheaper than a general 4x4 inverse.
    Mat4 m;
    Vec3 rx = q * Vec3::right() * (t * cam.aspect()), ry = q * Vec3::up() * t, rz = q * Vec3::forward();
    Vec3 eye = cam.transform().position();
    // Maps (ndc.x, ndc.y, 1, 1) to eye + rx*x + ry*y + rz, with w = 1.
    m.m = {rx.x, rx.y, rx.z, 0, ry.x, ry.y, ry.z, 0, 0, 0, 0, 0, rz.x + eye.x, rz.y + eye.y, rz.z + eye.z, 1};
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    sky.use();
    sky.set("uInverseViewProj", m);
    sky.set("uEye", eye);
    sky.set("uTop", rgb(cam.skyTop));
    sky.set("uHorizon", rgb(cam.skyHorizon));
    sky.set("uSunDir", -sun.direction);
    sky.set("uSunColor", sun.color);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::beginSurfaces(const SurfacePass& pass, const Sun& sun) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Closed meshes hide their back faces; culling them halves what the rasteriser fills.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    surface.use();
    surface.set("uViewProj", pass.viewProj);
    surface.set("uLightViewProj", pass.lightViewProj);
    surface.set("uLightDir", sun.direction);
    surface.set("uLightColor", sun.color);
    surface.set("uAmbient", sun.ambient);
    surface.set("uShadows", pass.shadows ? 1 : 0);
    surface.set("uWaterDetail", pass.waterDetail);
    surface.set("uEye", pass.eye);
    surface.set("uFogColor", pass.fogColor);
    surface.set("uFogDensity", pass.fogDensity);
    surface.set("uTime", pass.time);
    surface.set("uTexture", 0);
    surface.set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::Impl::drawGroups() {
    float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    surface.set("uModel", Mat4::identity());
    glUniformMatrix3fv(surface.uniform("uNormalMatrix"), 1, GL_FALSE, identity3);
    surface.set("uColor", Color::white());
    surface.set("uWater", 0);
    for (auto& [key, g] : batches.groups()) {
        if (!g.mesh) continue;
        cache.bindTexture(g.texture);
        g.mesh->draw(drawCalls);
    }
}

void Renderer::Impl::drawSurfaces(const Engine& engine, const Camera& cam, const Mat4& viewProj,
                                  const Mat4& lightViewProj, const Sun& sun) {
    SurfacePass pass;
    pass.viewProj = viewProj;
    pass.lightViewProj = lightViewProj;
    pass.eye = cam.transform().position();
    pass.fogColor = cam.clearFlags == ClearFlags::Sky ? rgb(cam.skyHorizon) : rgb(cam.clearColor);
    pass.fogDensity = kFogDensity;
    pass.time = static_cast<float>(std::fmod(engine.time().time, 3600.0));
    pass.shadows = sun.shadows;
    pass.waterDetail = quality;
    beginSurfaces(pass, sun);
    drawGroups();
    const Frustum view(viewProj);
    for (MeshRenderer* r : batches.loose()) drawLoose(*r, view);
}

void Renderer::Impl::drawLoose(MeshRenderer& r, const Frustum& view) {
    if (!r.mesh) return;
    bool water = isWater(r);
    Mat4 model = worldMatrix(r.transform());
    if (auto [c, radius] = boundsOf(r, model); !view.sees(c, radius + (water ? 4.0f : 0.0f))) return;
    float nm[9];
    gl::normalMatrix(model, nm);
    surface.set("uModel", model);
    glUniformMatrix3fv(surface.uniform("uNormalMatrix"), 1, GL_FALSE, nm);
    surface.set("uColor", r.material ? r.material->color : Color{0.8f, 0.8f, 0.8f, 1});
    surface.set("uWater", water ? 1 : 0);
    if (water) {
        const auto* ws = r.getComponent<WaterSurface>();
        WaterSurface defaults;
        const WaterSurface& w = ws ? *ws : defaults;
        surface.set("uWave", Vec3{w.waveHeight, w.waveLength, w.waveSpeed});
    }
    glVertexAttrib4f(3, 1, 1, 1, 1);
    cache.bindTexture(r.shownTexture());
    const bool plane = water && r.mesh->name == "plane";
    // A mirroring scale turns every triangle over.
    const bool mirrored = nm[0] * (nm[4] * nm[8] - nm[5] * nm[7]) - nm[3] * (nm[1] * nm[8] - nm[2] * nm[7]) +
                              nm[6] * (nm[1] * nm[5] - nm[2] * nm[4]) <
                          0;
    if (mirrored) glFrontFace(GL_CW);
    if (plane && waterGrid.empty()) uploadWaterGrid(waterGrid);
    (plane ? waterGrid : cache.mesh(r.mesh)).draw(drawCalls);
    if (mirrored) glFrontFace(GL_CCW);
}

void Renderer::Impl::drawParticles(RenderWorld& world, const Camera& cam, const Mat4& viewProj) {
    world.lastFrame.particles = 0;
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    drawParticleBatch(world, cam, viewProj, false);
    drawParticleBatch(world, cam, viewProj, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// One draw for every particle of one blend: smoke and spray cover what is behind them,
// flashes and sparks add their light to it. Low quality draws every other particle, a
// little larger, so an effect keeps its shape at half the fill.
void Renderer::Impl::drawParticleBatch(RenderWorld& world, const Camera& cam, const Mat4& viewProj, bool additive) {
    std::vector<gl::Vertex> v;
    std::vector<std::uint32_t> idx;
    Quat q = cam.transform().rotation();
    Vec3 right = q * Vec3::right(), up = q * Vec3::up();
    const std::size_t step = quality == 0 ? 2 : 1;
    const float grow = quality == 0 ? 1.3f : 1.0f;
    for (const ParticleEffect* e : world.particleEffects()) {
        if (e->additive != additive) continue;
        const auto& ps = e->particles();
        for (std::size_t i = 0; i < ps.size(); i += step) {
            const Particle& p = ps[i];
            Color c = e->colorOf(p);
            float h = e->sizeOf(p) * 0.5f * grow;
            auto base = static_cast<std::uint32_t>(v.size());
            const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (Vec2 k : corners) {
                Vec3 pos = p.position + right * (k.x * h) + up * (k.y * h);
                v.push_back({{pos.x, pos.y, pos.z}, {0, 0, 1}, {(k.x + 1) * 0.5f, (k.y + 1) * 0.5f}, {c.r, c.g, c.b, c.a}});
            }
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    world.lastFrame.particles += static_cast<int>(v.size() / 4);
    if (idx.empty()) return;
    if (!particles) particles.emplace("particles", gl::shaders::kParticleVertex, gl::shaders::kParticleFragment);
    particles->use();
    particles->set("uViewProj", viewProj);
    if (additive) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl::GpuMesh& mesh = additive ? glowMesh : particleMesh;
    mesh.upload(v, idx, true);
    mesh.draw(drawCalls);
}

RgbaImage Renderer::readPixels(int width, int height) const {
    RgbaImage img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

}  // namespace engine
