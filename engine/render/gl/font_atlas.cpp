// Bakes the UI font with stb_truetype (kept private to this file, so another part of
// the engine may use its own copy).
#include "engine/render/gl/font_atlas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace engine::gl {

namespace {

// Bakes both weights of the UI font into one coverage image on the CPU, uploads it as a GL texture
// and answers glyph and width lookups from tables. The baking touches no GL, so prebake can run it
// on another thread; the constructor and destructor do call GL and need its context current. The
// two sides meet in one future behind a mutex, used up by the first atlas that takes it. Text goes
// through nextChar, which reduces UTF-8 to the one-byte codes that glyph looks up.
constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kAtlasSize = 1024;

std::vector<unsigned char> readFont(const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open yields no bytes either, so this one test covers both cases.
    if (bytes.empty())
        throw std::runtime_error(std::string("cannot read the UI font ") + file +
                                 " (tools/setup installs fonts-dejavu-core)");
    return bytes;
}

}  // namespace

// The atlas made on the CPU: its coverage rows bottom up, as GL takes them, and the glyphs.
struct FontAtlas::Baked {
    std::vector<unsigned char> pixels;
    std::array<Glyph, kCount> regular{}, bold{};
    float ascent = 0, lineHeight = 0;
};

namespace {

std::mutex g_prebakeMutex;
std::future<FontAtlas::Baked> g_prebake;

}  // namespace

FontAtlas::Baked FontAtlas::bake() {
    Baked out;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    // The one pixel of padding keeps linear filtering from blending in a neighbouring glyph.
    if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr))
        throw std::runtime_error("cannot start baking the UI font");
    // Glyphs are stored at twice the size each way, while stb's offsets and advances stay in
    // bake-size pixels.
    stbtt_PackSetOversampling(&pack, 2, 2);
    std::array<stbtt_packedchar, kCount> chars[2];
    const char* files[2] = {kRegularFile, kBoldFile};
    std::vector<unsigned char> regularBytes;
    for (int f = 0; f < 2; ++f) {
        std::vector<unsigned char> bytes = readFont(files[f]);
        if (!stbtt_PackFontRange(&pack, bytes.data(), 0, kBakeSize, kFirst, kCount, chars[f].data())) {
            // The pack context owns memory that no destructor frees, so it is ended before the
            // throw.
            stbtt_PackEnd(&pack);
            throw std::runtime_error(std::string("the UI font ") + files[f] + " does not fit its atlas");
        }
        // Line metrics come from the regular weight alone, and the font info below points into
        // these bytes, so they must outlive the loop.
        if (f == 0) regularBytes = std::move(bytes);
    }
    stbtt_PackEnd(&pack);

    stbtt_fontinfo info;
    stbtt_InitFont(&info, regularBytes.data(), 0);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    out.ascent = static_cast<float>(asc) * scale;
    // desc is negative below the baseline, so subtracting it adds: 800, -200 and a gap of 0 make
    // 1000 font units.
    out.lineHeight = static_cast<float>(asc - desc + gap) * scale;

    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < kCount; ++i) {
            // stb's y offsets grow downwards and the quad's upwards, so they swap and change sign:
            // yoff -23 and yoff2 0 become y0 0 and y1 23.
            const stbtt_packedchar& p = chars[f][static_cast<std::size_t>(i)];
            float inv = 1.0f / kAtlasSize;
            // The atlas rows go top down in memory; GL's v runs bottom up, so rows are
            // flipped on upload and v = 1 - row.
            Glyph g{p.x0 * inv, 1 - p.y1 * inv, p.x1 * inv, 1 - p.y0 * inv, p.xoff, -p.yoff2, p.xoff2, -p.yoff,
                    p.xadvance};
            (f == 0 ? out.regular : out.bold)[static_cast<std::size_t>(i)] = g;
        }

    out.pixels.resize(pixels.size());
    for (int y = 0; y < kAtlasSize; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * kAtlasSize, kAtlasSize,
                    out.pixels.begin() + static_cast<std::ptrdiff_t>(kAtlasSize - 1 - y) * kAtlasSize);
    return out;
}

void FontAtlas::prebake() {
    std::lock_guard lock(g_prebakeMutex);
    // A future not yet taken stays valid, so a second call starts nothing. If the bake throws, the
    // exception waits in the future and comes out of the constructor's get().
    if (!g_prebake.valid()) g_prebake = std::async(std::launch::async, bake);
}

FontAtlas::FontAtlas() {
    std::future<Baked> started;
    {
        std::lock_guard lock(g_prebakeMutex);
        // Moving the future out empties the global, and the lock ends before get() may wait for
        // the bake.
        started = std::move(g_prebake);
    }
    const Baked baked = started.valid() ? started.get() : bake();
    regular_ = baked.regular;
    bold_ = baked.bold;
    ascent_ = baked.ascent;
    lineHeight_ = baked.lineHeight;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, baked.pixels.data());
    gl::setLinearClamp();
}

FontAtlas::~FontAtlas() { glDeleteTextures(1, &texture_); }

const Glyph& FontAtlas::glyph(unsigned char c, bool bold) const {
    // No upper check is needed, as an unsigned char cannot exceed kLast. 'A' (65) gives index 33;
    // control codes show as '?'.
    int i = (c < kFirst) ? '?' - kFirst : c - kFirst;
    return (bold ? bold_ : regular_)[static_cast<std::size_t>(i)];
}

unsigned char FontAtlas::nextChar(std::string_view text, std::size_t& i) {
    auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow: C3 A9 has one, so 3 << 6 | 0x29 gives E9. A stray
    // continuation byte ends as '?', and a sequence cut short stops at the end of the text. The
    // caller must pass i below text.size().
    int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    unsigned code = c & (0x3fu >> extra);
    for (int k = 0; k < extra && i < text.size(); ++k) code = code << 6 | (static_cast<unsigned char>(text[i++]) & 0x3fu);
    return code >= 0xa0 && code <= 0xff ? static_cast<unsigned char>(code) : static_cast<unsigned char>('?');
}

float FontAtlas::width(std::string_view text, float size, bool bold) const {
    float w = 0;
    for (std::size_t i = 0; i < text.size();) w += glyph(nextChar(text, i), bold).advance;
    // Advances are in bake-size pixels: a sum of 40 at size 16 is 20. A newline would add the
    // width of '?', so measure one line at a time.
    return w * size / kBakeSize;
}

}  // namespace engine::gl
