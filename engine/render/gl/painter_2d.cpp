// Gathering of 2D quads and their draw calls.
#include "engine/render/gl/painter_2d.h"

#include <cmath>

#include "engine/render/gl/shaders.h"

namespace engine::gl {

// The cache and the font are kept by reference, so both must outlive the painter. Renderer::Impl
// declares them before it for that reason.
Painter2D::Painter2D(GpuCache& cache, const FontAtlas& font)
    : cache_(cache), font_(font), program_("flat", shaders::kFlatVertex, shaders::kFlatFragment) {}

Painter2D::~Painter2D() = default;

// Opens a batch run that end() must close. The counter is kept by address and written at each
// flush, so it must stay alive until then. Depth test and culling stay off afterwards.
void Painter2D::begin(int width, int height, int& drawCalls) {
    drawCalls_ = &drawCalls;
    program_.use();
    program_.set("uScreen", static_cast<float>(width), static_cast<float>(height));
    program_.set("uTexture", 0);
    program_.set("uFont", 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so the target's coverage is not thinned: alpha 0.5 over an opaque
    // pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    texture_.reset();
    mode_ = Mode::Image;
}

void Painter2D::end() {
    // The last quads go out while blending is on and the counter is still set, since flush()
    // writes through it.
    flush();
    glDisable(GL_BLEND);
    drawCalls_ = nullptr;
}

void Painter2D::use(const std::shared_ptr<Texture>& texture, Mode mode, GLuint picture) {
    if (texture == texture_ && mode == mode_ && picture == picture_) return;
    // What is gathered belongs to the old texture, so it is drawn before the state changes. This
    // also keeps later shapes on top of earlier ones.
    flush();
    texture_ = texture;
    mode_ = mode;
    picture_ = picture;
}

void Painter2D::flush() {
    if (indices_.empty()) return;
    program_.use();
    // Every draw binds the same two units: the driver keeps a copy of the fragment
    // state for each change within a frame, so fewer changes mean less memory per frame.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, font_.texture());
    glActiveTexture(GL_TEXTURE0);
    // A picture is a bare GL name that nothing here owns, so it must exist until this flush, not
    // just until picture() returns.
    if (mode_ == Mode::Picture) glBindTexture(GL_TEXTURE_2D, picture_);
    else cache_.bindTexture(texture_);
    mesh_.upload(vertices_, indices_, true);
    mesh_.draw(*drawCalls_);
    vertices_.clear();
    indices_.clear();
}

void Painter2D::vertex(Vec2 p, Vec2 uv, Color c, bool glyph) {
    // The second group's x marks glyphs with 1 and other shapes with 0, which lets both share a
    // draw call.
    vertices_.push_back({{p.x, p.y, 0}, {glyph ? 1.0f : 0.0f, 0, 1}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}});
}

void Painter2D::quad(Vec2 a, Vec2 b, Vec2 ua, Vec2 ub, Color c, bool glyph) {
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertex(a, ua, c, glyph);
    vertex({b.x, a.y}, {ub.x, ua.y}, c, glyph);
    vertex(b, ub, c, glyph);
    vertex({a.x, b.y}, {ua.x, ub.y}, c, glyph);
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Painter2D::rect(Vec2 min, Vec2 max, Color color) { image(min, max, nullptr, color); }

void Painter2D::image(Vec2 min, Vec2 max, const std::shared_ptr<Texture>& texture, Color color, Vec2 uvMin,
                      Vec2 uvMax) {
    // Rejected before use(), so an invisible or inverted rectangle never splits a batch.
    if (color.a <= 0 || max.x <= min.x || max.y <= min.y) return;
    use(texture, Mode::Image);
    quad(min, max, uvMin, uvMax, color);
}

void Painter2D::picture(Vec2 min, Vec2 max, GLuint texture, Color color, Vec2 uvMin, Vec2 uvMax) {
    if (!texture || color.a <= 0 || max.x <= min.x || max.y <= min.y) return;
    use(nullptr, Mode::Picture, texture);
    quad(min, max, uvMin, uvMax, color);
}

void Painter2D::triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    if (color.a <= 0) return;
    use(nullptr, Mode::Image);
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertex(a, {0.5f, 0.5f}, color);
    vertex(b, {0.5f, 0.5f}, color);
    vertex(c, {0.5f, 0.5f}, color);
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void Painter2D::radial(Vec2 min, Vec2 max, const std::shared_ptr<Texture>& texture, Color color, float fill) {
    fill = clamp01(fill);
    if (fill <= 0 || color.a <= 0) return;
    if (fill >= 1) return image(min, max, texture, color);
    use(texture, Mode::Image);
    Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    auto at = [&](float turn) {
        // From 12 o'clock clockwise, pushed out to the rectangle's edge.
        float a = turn * 2 * kPi;
        float dx = std::sin(a), dy = std::cos(a);
        // Scales the longer component to 1. At turn 0.125 both are about 0.707, s is about 1.414,
        // and the point lands on the top right corner with uv (1, 1).
        float s = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
        Vec2 uv{0.5f + dx * s * 0.5f, 0.5f + dy * s * 0.5f};
        return std::pair{Vec2{centre.x + dx * s * half.x, centre.y + dy * s * half.y}, uv};
    };
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertex(centre, {0.5f, 0.5f}, color);
    // A half fill takes 32 steps; tiny fills still get 2.
    const int steps = std::max(2, static_cast<int>(fill * 64));
    for (int i = 0; i <= steps; ++i) {
        auto [p, uv] = at(fill * static_cast<float>(i) / static_cast<float>(steps));
        vertex(p, uv, color);
        // The centre is at base and rim point i at base + 1 + i, so this joins the centre to rim
        // points i - 1 and i.
        if (i > 0) indices_.insert(indices_.end(), {base, base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>(i) + 1});
    }
}

void Painter2D::disc(Vec2 centre, float radius, Color color) {
    if (radius <= 0 || color.a <= 0) return;
    use(nullptr, Mode::Image);
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertex(centre, {0.5f, 0.5f}, color);
    const int steps = 40;
    // Inclusive, so the 41st rim point repeats the first and closes the circle.
    for (int i = 0; i <= steps; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / steps;
        vertex({centre.x + std::sin(a) * radius, centre.y + std::cos(a) * radius}, {0.5f, 0.5f}, color);
        if (i > 0) indices_.insert(indices_.end(), {base, base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>(i) + 1});
    }
}

float Painter2D::text(Vec2 baseline, std::string_view text, float size, Color color, bool bold) {
    // Invisible text still reports its width, so layout does not depend on alpha.
    if (color.a <= 0) return font_.width(text, size, bold);
    float s = size / FontAtlas::kBakeSize;
    float x = baseline.x;
    // nextChar moves i past each character, hence no increment here.
    for (std::size_t i = 0; i < text.size();) {
        const Glyph& g = font_.glyph(FontAtlas::nextChar(text, i), bold);
        // Glyphs without ink, such as a space, only advance the pen. No use() is needed, as every
        // flush binds the font atlas.
        if (g.x1 > g.x0)
            quad({x + g.x0 * s, baseline.y + g.y0 * s}, {x + g.x1 * s, baseline.y + g.y1 * s}, {g.u0, g.v0},
                 {g.u1, g.v1}, color, true);
        x += g.advance * s;
    }
    return x - baseline.x;
}

}  // namespace engine::gl
