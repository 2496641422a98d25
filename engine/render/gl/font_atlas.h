// A font baked into one coverage texture for the 2D layer: DejaVu Sans regular and
// bold, printable ASCII plus the Latin-1 letters, at one pixel size; drawn text scales
// from it. Internal to the GL backend.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gl/gl_api.h"

namespace engine::gl {

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen, y up, at bake size
    float advance = 0;
};

class FontAtlas {
public:
    static constexpr int kFirst = 32, kLast = 255;
    static constexpr float kBakeSize = 32;

    // Throws std::runtime_error naming the font file when it cannot be read. Takes the
    // atlas a prebake made, if one was started; else bakes it now.
    FontAtlas();
    // Starts baking the next atlas's pixels on a thread of its own, so a window can open
    // meanwhile; the GL texture is still made by the constructor, on the GL thread.
    static void prebake();
    struct Baked;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    [[nodiscard]] const Glyph& glyph(unsigned char c, bool bold) const;
    [[nodiscard]] GLuint texture() const { return texture_; }
    // Line metrics at the bake size.
    [[nodiscard]] float ascent() const { return ascent_; }
    [[nodiscard]] float lineHeight() const { return lineHeight_; }
    // The next character of UTF-8 text at byte `i` (advanced past it); what the atlas
    // lacks reads as '?'.
    [[nodiscard]] static unsigned char nextChar(std::string_view text, std::size_t& i);
    // Width of a run of UTF-8 text at `size` pixels.
    [[nodiscard]] float width(std::string_view text, float size, bool bold) const;

    static constexpr int kCount = kLast - kFirst + 1;

private:
    [[nodiscard]] static Baked bake();
    std::array<Glyph, kCount> regular_{}, bold_{};
    GLuint texture_ = 0;
    float ascent_ = 0, lineHeight_ = 0;
};

}  // namespace engine::gl
