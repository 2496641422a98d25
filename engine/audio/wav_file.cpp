// WAV files: the RIFF chunks, the common sample formats, and a writer for tools.
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/data_error.h"

namespace engine {

namespace {

// Turns the bytes of a WAV file into a clip of 16-bit samples, and a clip back into such bytes.
// readWavFile loads the file and hands it to readWav, which walks the chunks behind the 12-byte
// header, takes the format from the fmt chunk and converts the first data chunk through toSample.
// Bounds are checked once per chunk, and the raw accessors rely on that. Anything unreadable ends
// in a DataError carrying the shown file name and, for bad content, the byte offset.
constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// u16, u32 and at() do not check bounds: call has() for the range first. The file name is held by
// reference, so the string must outlive this object.
class Bytes {
public:
    Bytes(std::span<const std::uint8_t> b, const std::string& file) : b_(b), file_(file) {}

    [[noreturn]] void fail(std::size_t at, const std::string& reason) const {
        throw DataError(file_, "byte " + std::to_string(at), reason);
    }
    // The subtraction happens only once at <= size is known, so nothing wraps: with 20 bytes, at
    // 12 and n 8 pass, while a huge n read from a chunk header fails instead of overflowing at +
    // n.
    [[nodiscard]] bool has(std::size_t at, std::size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    [[nodiscard]] std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(b_[at]) | static_cast<std::uint32_t>(b_[at + 1]) << 8 |
               static_cast<std::uint32_t>(b_[at + 2]) << 16 | static_cast<std::uint32_t>(b_[at + 3]) << 24;
    }
    [[nodiscard]] std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(b_[at] | b_[at + 1] << 8);
    }
    [[nodiscard]] bool tag(std::size_t at, const char* t) const { return has(at, 4) && std::memcmp(&b_[at], t, 4) == 0; }
    [[nodiscard]] std::size_t size() const { return b_.size(); }
    [[nodiscard]] const std::uint8_t* at(std::size_t i) const { return &b_[i]; }

private:
    std::span<const std::uint8_t> b_;
    const std::string& file_;
};

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
};

// The caller has already checked that `size` bytes exist at `at`, so only `size` is compared here.
// A format that is returned has 1 or 2 channels and at least 8 bits, which keeps the divisions in
// readWav away from zero.
Format readFormat(const Bytes& in, std::size_t at, std::uint32_t size) {
    if (size < 16) in.fail(at, "the fmt chunk is too short (" + std::to_string(size) + " bytes)");
    Format f{in.u16(at), in.u16(at + 2), in.u32(at + 4), in.u16(at + 14)};
    if (f.tag == kExtensible) {
        // The tag read below occupies bytes 24 and 25 of the chunk, hence at least 26.
        if (size < 26) in.fail(at, "the extensible fmt chunk is too short");
        f.tag = in.u16(at + 24);  // the sub-format GUID starts with the plain format tag
    }
    if (f.tag != kPcm && f.tag != kFloat)
        in.fail(at, "unsupported sample format " + std::to_string(f.tag) + " (PCM and 32-bit float are read)");
    if (f.channels != 1 && f.channels != 2)
        in.fail(at + 2, std::to_string(f.channels) + " channels; a clip is mono or stereo");
    if (f.rate < 1000 || f.rate > 192000) in.fail(at + 4, "sample rate " + std::to_string(f.rate) + " is out of range");
    bool bitsOk = f.tag == kFloat ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!bitsOk) in.fail(at + 14, std::to_string(f.bits) + "-bit samples are not supported");
    return f;
}

// Reads bits / 8 little-endian bytes at `p`. Wider integer formats keep their top 16 bits, without
// rounding.
std::int16_t toSample(const std::uint8_t* p, const Format& f) {
    switch (f.bits) {
        // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
        case 16: return static_cast<std::int16_t>(p[0] | p[1] << 8);
        // Skips the lowest byte: 0x123456 becomes 0x1234.
        case 24: return static_cast<std::int16_t>(p[1] | p[2] << 8);
        default: {
            std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                              static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            if (f.tag == kPcm) return static_cast<std::int16_t>(static_cast<std::int32_t>(v) >> 16);
            float x;
            std::memcpy(&x, &v, 4);
            // A NaN would pass through the clamp and has no defined rounding; infinities become
            // silence here too, not full scale.
            if (!std::isfinite(x)) x = 0;
            return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
        }
    }
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
void putTag(std::vector<std::uint8_t>& out, const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
}

}  // namespace

std::shared_ptr<AudioClip> readWav(std::span<const std::uint8_t> bytes, const std::string& shownFile) {
    Bytes in(bytes, shownFile);
    if (in.size() < 12 || !in.tag(0, "RIFF") || !in.tag(8, "WAVE")) in.fail(0, "not a WAV file (no RIFF/WAVE header)");
    std::optional<Format> format;
    std::size_t pos = 12;
    while (in.has(pos, 8)) {
        std::uint32_t size = in.u32(pos + 4);
        std::size_t body = pos + 8;
        bool isData = in.tag(pos, "data");
        // Checked for skipped chunks as well, before any of the body is read.
        if (!in.has(body, size)) in.fail(pos, std::string(isData ? "the data" : "a") + " chunk runs past the end of the file");
        if (in.tag(pos, "fmt ")) format = readFormat(in, body, size);
        if (isData) {
            if (!format) in.fail(pos, "the data chunk comes before the fmt chunk");
            auto clip = std::make_shared<AudioClip>();
            clip->sampleRate = static_cast<int>(format->rate);
            clip->channels = format->channels;
            std::size_t width = format->bits / 8u;
            // Rounds down to whole frames: 10 bytes of 16-bit stereo give 10 / 2 / 2 * 2 = 4
            // samples, and the last two bytes are dropped.
            std::size_t count = size / width / format->channels * format->channels;
            clip->samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) clip->samples[i] = toSample(in.at(body + i * width), *format);
            return clip;
        }
        pos = body + size + (size & 1u);  // chunks are padded to an even size
    }
    in.fail(pos, format ? "no data chunk" : "no fmt chunk");
}

std::shared_ptr<AudioClip> readWavFile(const std::filesystem::path& file, const std::string& shownFile) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw DataError(shownFile, "", "cannot open the file");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return readWav(bytes, shownFile);
}

std::vector<std::uint8_t> wavBytes(const AudioClip& clip) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + clip.samples.size() * 2);
    auto data = static_cast<std::uint32_t>(clip.samples.size() * 2);
    auto channels = static_cast<std::uint16_t>(clip.channels);
    auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
    // samples.
    put32(out, 36 + data);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, kPcm);
    put16(out, channels);
    put32(out, rate);
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    put32(out, rate * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, data);
    for (std::int16_t s : clip.samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace engine
