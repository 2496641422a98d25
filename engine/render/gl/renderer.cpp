// One frame: shadow map from the sun, the sky, merged and loose meshes, water, particles,
// then the flat layer. Draw calls are counted into the render world's figures.
#include "engine/render/gl/renderer.h"

#include <array>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/gl/painter_2d.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/gl/static_batches.h"
#include "engine/render/gl/ui_drawer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_world.h"

namespace engine {

using gl::ShaderProgram;

namespace {

constexpr int kShadowSize = 1024;
constexpr float kShadowHalfExtent = 45;  // world units around the focus the sun's map covers
constexpr float kShadowStep = 2;         // world units the map's focus moves by
constexpr float kFogDensity = 0.0032f;
constexpr float kSunScale = 0.55f;

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// A 10 x 10 plane cut into cells small enough for waves to bend it.
std::shared_ptr<const Mesh> waterGrid() {
    static std::shared_ptr<const Mesh> grid = [] {
        Mesh m;
        const int n = 96;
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
        m.name = "water-grid";
        m.computeBounds();
        return std::make_shared<const Mesh>(std::move(m));
    }();
    return grid;
}

// The six planes of a view-projection's box, to drop what lies wholly outside it.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};

    explicit Frustum(const Mat4& m) {
        for (int i = 0; i < 3; ++i)
            for (int sign = -1; sign <= 1; sign += 2) {
                auto& p = planes[static_cast<std::size_t>(i * 2 + (sign > 0))];
                for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = m.at(3, c) + static_cast<float>(sign) * m.at(i, c);
                float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (float& v : p) v /= len;
            }
    }
    [[nodiscard]] bool sees(Vec3 centre, float radius) const {
        for (const auto& p : planes)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }
};

// A sphere around a renderer's mesh in world space.
std::pair<Vec3, float> boundsOf(const MeshRenderer& r, const Mat4& model) {
    const Mesh& m = *r.mesh;
    Vec3 centre = model.transformPoint((m.boundsMin + m.boundsMax) * 0.5f);
    Vec3 half = (m.boundsMax - m.boundsMin) * 0.5f;
    float scale = 0;
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, Vec3{model.at(0, c), model.at(1, c), model.at(2, c)}.length());
    return {centre, half.length() * scale};
}

struct Sun {
    Vec3 direction;  // the way the light travels
    Quat rotation;
    Vec3 color;
    Vec3 ambient;
    bool shadows;
};

Sun sunOf(const RenderWorld& world) {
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

struct Renderer::Impl {
    gl::GpuCache cache;
    gl::FontAtlas font;
    ShaderProgram surface{"surface", gl::shaders::kSurfaceVertex, gl::shaders::kSurfaceFragment};
    ShaderProgram depth{"depth", gl::shaders::kDepthVertex, gl::shaders::kDepthFragment};
    ShaderProgram sky{"sky", gl::shaders::kSkyVertex, gl::shaders::kSkyFragment};
    ShaderProgram particles{"particles", gl::shaders::kParticleVertex, gl::shaders::kParticleFragment};
    gl::Painter2D painter{cache, font};
    gl::StaticBatches batches;
    gl::GpuMesh particleMesh;
    GLuint emptyVao = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    // What the shadow map holds, to skip drawing it again when nothing changed.
    bool shadowValid = false, shadowHadLoose = false;
    Mat4 shadowView;
    std::uint64_t shadowGeneration = 0;
    int drawCalls = 0;
    int frameCount = 0;

    Impl();
    ~Impl();
    [[nodiscard]] bool isWater(const MeshRenderer& r) const;
    void drawShadows(const RenderWorld& world, const Mat4& lightViewProj);
    void drawSky(const Camera& cam, const Sun& sun);
    void drawSurfaces(Engine& engine, const RenderWorld& world, const Camera& cam, const Mat4& viewProj,
                      const Mat4& lightViewProj, const Sun& sun);
    void drawLoose(Engine& engine, MeshRenderer& r, const Frustum& view);
    void drawParticles(const RenderWorld& world, const Camera& cam, const Mat4& viewProj);
    void drawOverlay(const RenderWorld& world, const FrameFigures& f, int width, int height);
};

Renderer::Impl::Impl() {
    glGenVertexArrays(1, &emptyVao);
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
        if (sun.shadows) d.drawShadows(world, lightViewProj);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
        Color clear = cam->clearColor;
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        d.drawSurfaces(engine, world, *cam, viewProj, lightViewProj, sun);
        // After the surfaces, at the far plane: only pixels nothing covers pay for it.
        if (cam->clearFlags == ClearFlags::Sky) d.drawSky(*cam, sun);
        d.drawParticles(world, *cam, viewProj);
    }
    glDisable(GL_CULL_FACE);
    d.painter.begin(width, height, d.drawCalls);
    gl::drawUi(engine, d.painter, width, height);
    d.painter.end();
    if (overlay_) d.drawOverlay(world, figures_, width, height);

    if (++d.frameCount % 300 == 0) d.cache.prune();
    world.lastFrame.drawCalls = d.drawCalls;
    world.lastFrame.staticBatches = static_cast<int>(d.batches.groups().size());
    world.lastFrame.dynamicRenderers = static_cast<int>(d.batches.loose().size());
    world.lastFrame.renderSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void Renderer::Impl::drawShadows(const RenderWorld&, const Mat4& lightViewProj) {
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

void Renderer::Impl::drawSurfaces(Engine& engine, const RenderWorld& world, const Camera& cam, const Mat4& viewProj,
                                  const Mat4& lightViewProj, const Sun& sun) {
    (void)world;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Closed meshes hide their back faces; culling them halves what the rasteriser fills.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    surface.use();
    surface.set("uViewProj", viewProj);
    surface.set("uLightViewProj", lightViewProj);
    surface.set("uLightDir", sun.direction);
    surface.set("uLightColor", sun.color);
    surface.set("uAmbient", sun.ambient);
    surface.set("uShadows", sun.shadows ? 1 : 0);
    surface.set("uEye", cam.transform().position());
    surface.set("uFogColor", cam.clearFlags == ClearFlags::Sky ? rgb(cam.skyHorizon) : rgb(cam.clearColor));
    surface.set("uFogDensity", kFogDensity);
    surface.set("uTime", static_cast<float>(std::fmod(engine.time().time, 3600.0)));
    surface.set("uTexture", 0);
    surface.set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);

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
    const Frustum view(viewProj);
    for (MeshRenderer* r : batches.loose()) drawLoose(engine, *r, view);
}

void Renderer::Impl::drawLoose(Engine&, MeshRenderer& r, const Frustum& view) {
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
    cache.bindTexture(r.material ? r.material->mainTexture : nullptr);
    const bool plane = water && r.mesh->name == "plane";
    // A mirroring scale turns every triangle over.
    const bool mirrored = nm[0] * (nm[4] * nm[8] - nm[5] * nm[7]) - nm[3] * (nm[1] * nm[8] - nm[2] * nm[7]) +
                              nm[6] * (nm[1] * nm[5] - nm[2] * nm[4]) <
                          0;
    if (mirrored) glFrontFace(GL_CW);
    cache.mesh(plane ? waterGrid() : r.mesh).draw(drawCalls);
    if (mirrored) glFrontFace(GL_CCW);
}

void Renderer::Impl::drawParticles(const RenderWorld& world, const Camera& cam, const Mat4& viewProj) {
    std::vector<gl::Vertex> v;
    std::vector<std::uint32_t> idx;
    Quat q = cam.transform().rotation();
    Vec3 right = q * Vec3::right(), up = q * Vec3::up();
    for (const ParticleEffect* e : world.particleEffects())
        for (const Particle& p : e->particles()) {
            Color c = e->colorOf(p);
            float h = e->sizeOf(p) * 0.5f;
            auto base = static_cast<std::uint32_t>(v.size());
            const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (Vec2 k : corners) {
                Vec3 pos = p.position + right * (k.x * h) + up * (k.y * h);
                v.push_back({{pos.x, pos.y, pos.z}, {0, 0, 1}, {(k.x + 1) * 0.5f, (k.y + 1) * 0.5f}, {c.r, c.g, c.b, c.a}});
            }
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    RenderWorld& w = const_cast<RenderWorld&>(world);
    w.lastFrame.particles = static_cast<int>(v.size() / 4);
    if (idx.empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    particles.use();
    particles.set("uViewProj", viewProj);
    particleMesh.upload(v, idx, true);
    particleMesh.draw(drawCalls);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::drawOverlay(const RenderWorld& world, const FrameFigures& f, int width, int height) {
    painter.begin(width, height, drawCalls);
    const float size = 16, line = 20;
    std::string lines[] = {
        fmt::format("{:.0f} fps   {:.2f} ms a frame", f.framesPerSecond, f.frameMs),
        fmt::format("logic {:.2f} ms   physics {:.2f} ms   rendering {:.2f} ms", f.logicMs, f.physicsMs, f.renderMs),
        fmt::format("draw calls {}   merged groups {}   loose {}   particles {}", world.lastFrame.drawCalls,
                    world.lastFrame.staticBatches, world.lastFrame.dynamicRenderers, world.lastFrame.particles),
    };
    float top = static_cast<float>(height) - 8;
    float w = 0;
    for (auto& l : lines) w = std::max(w, painter.font().width(l, size, false));
    painter.rect({4, top - line * 3 - 6}, {w + 20, top + 2}, {0, 0, 0, 0.55f});
    for (std::size_t i = 0; i < std::size(lines); ++i)
        painter.text({12, top - line * static_cast<float>(i + 1) + 4}, lines[i], size, {1, 1, 0.6f, 1});
    painter.end();
}

void Renderer::drawMessage(std::string_view title, std::string_view body, int width, int height) {
    Impl& d = *impl_;
    d.drawCalls = 0;
    glViewport(0, 0, width, height);
    glClearColor(0.12f, 0.05f, 0.06f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    float size = std::max(14.0f, h / 36);
    float margin = w * 0.06f;
    d.painter.begin(width, height, d.drawCalls);
    d.painter.text({margin, h * 0.8f}, title, size * 1.4f, {1, 0.8f, 0.4f, 1}, true);
    // The message wraps at spaces, and at '/' in long paths, to the screen's width.
    float y = h * 0.8f - size * 3;
    std::string line;
    auto flush = [&] {
        d.painter.text({margin, y}, line, size, Color::white());
        y -= size * 1.4f;
        line.clear();
    };
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\n') {
            flush();
            continue;
        }
        line += c;
        bool breakable = c == ' ' || c == '/';
        if (breakable && d.font.width(line, size, false) > w - margin * 2.5f) flush();
    }
    if (!line.empty()) flush();
    d.painter.text({margin, size * 2}, "Close the window, or press Escape, to quit.", size * 0.8f, {0.8f, 0.8f, 0.8f, 1});
    d.painter.end();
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
