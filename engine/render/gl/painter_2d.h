// The flat layer drawn over the 3D scene: coloured and textured quads, triangle fans and
// text, in pixels from the bottom left. Quads are gathered and sent in as few draw calls
// as the texture changes allow. Used by the UI and the debug overlay.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/math.h"
#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/gl/shader_program.h"

namespace engine::gl {


class Painter2D {
public:
    Painter2D(GpuCache& cache, const FontAtlas& font);
    ~Painter2D();

    void begin(int width, int height, int& drawCalls);
    void end();

    void rect(Vec2 min, Vec2 max, Color color);
    // A texture (null: plain colour) over [min, max] showing the part [uvMin, uvMax].
    void image(Vec2 min, Vec2 max, const std::shared_ptr<Texture>& texture, Color color, Vec2 uvMin = {0, 0},
               Vec2 uvMax = {1, 1});
    // A texture the GL backend drew itself (a picture rendered to a texture), as image().
    void picture(Vec2 min, Vec2 max, GLuint texture, Color color, Vec2 uvMin, Vec2 uvMax);
    // A filled triangle of one colour (markers, arrows).
    void triangle(Vec2 a, Vec2 b, Vec2 c, Color color);
    // A pie of the image from 12 o'clock clockwise, `fill` of the way round (radial fill).
    void radial(Vec2 min, Vec2 max, const std::shared_ptr<Texture>& texture, Color color, float fill);
    void disc(Vec2 centre, float radius, Color color);
    // One line of UTF-8 text with its baseline at `baseline`; returns the width drawn.
    float text(Vec2 baseline, std::string_view text, float size, Color color, bool bold = false);
    [[nodiscard]] const FontAtlas& font() const { return font_; }

private:
    // What unit 0 holds for the quads gathered: an asset's texture or a picture the
    // backend drew. Text takes any: its glyphs come from the font atlas on unit 1.
    enum class Mode { Image, Picture };
    void use(const std::shared_ptr<Texture>& texture, Mode mode, GLuint picture = 0);
    void flush();
    void vertex(Vec2 p, Vec2 uv, Color c, bool glyph = false);
    void quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color c, bool glyph = false);

    GpuCache& cache_;
    const FontAtlas& font_;
    ShaderProgram program_;
    GpuMesh mesh_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::shared_ptr<Texture> texture_;
    GLuint picture_ = 0;
    Mode mode_ = Mode::Image;
    int* drawCalls_ = nullptr;
};

}  // namespace engine::gl
