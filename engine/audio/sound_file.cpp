// Sound files through libsndfile, read from and written to memory (its virtual I/O), so
// a file on disk, a fuzzer's bytes and a test's bytes all take the same path.
#include "engine/audio/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "engine/core/data_error.h"

namespace engine {

namespace {

// The bytes libsndfile reads from, or the buffer it writes into.
struct Memory {
    std::span<const std::uint8_t> in;
    std::vector<std::uint8_t>* out = nullptr;
    sf_count_t pos = 0;

    [[nodiscard]] sf_count_t size() const {
        return static_cast<sf_count_t>(out ? out->size() : in.size());
    }
};

Memory& memory(void* user) { return *static_cast<Memory*>(user); }

sf_count_t memLength(void* user) { return memory(user).size(); }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    Memory& m = memory(user);
    sf_count_t base = whence == SEEK_CUR ? m.pos : whence == SEEK_END ? m.size() : 0;
    m.pos = std::max<sf_count_t>(0, base + offset);
    return m.pos;
}

sf_count_t memRead(void* to, sf_count_t count, void* user) {
    Memory& m = memory(user);
    if (m.out || count <= 0 || m.pos >= m.size()) return 0;
    sf_count_t n = std::min(count, m.size() - m.pos);
    std::memcpy(to, m.in.data() + m.pos, static_cast<std::size_t>(n));
    m.pos += n;
    return n;
}

sf_count_t memWrite(const void* from, sf_count_t count, void* user) {
    Memory& m = memory(user);
    if (!m.out || count <= 0) return 0;
    auto end = static_cast<std::size_t>(m.pos + count);
    if (m.out->size() < end) m.out->resize(end);
    std::memcpy(m.out->data() + m.pos, from, static_cast<std::size_t>(count));
    m.pos += count;
    return count;
}

sf_count_t memTell(void* user) { return memory(user).pos; }

SF_VIRTUAL_IO memoryIo() { return SF_VIRTUAL_IO{memLength, memSeek, memRead, memWrite, memTell}; }

struct Closer {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using File = std::unique_ptr<SNDFILE, Closer>;

// "Format not recognised." -> "format not recognised"
std::string libraryReason(const char* text) {
    std::string s = text ? text : "unknown error";
    while (!s.empty() && (s.back() == '.' || std::isspace(static_cast<unsigned char>(s.back())))) s.pop_back();
    if (!s.empty()) s.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(s.front())));
    return s;
}

// libsndfile reads a WAV file whose data chunk runs past the end as far as it goes, and
// notes "data : 1764 (should be 956)" in its log. A cut-short file is a fault here: the
// sound would end early with nothing said.
void checkNotCutShort(SNDFILE* f, const std::string& shownFile) {
    std::string log(8192, '\0');
    log.resize(static_cast<std::size_t>(std::max(0, sf_command(f, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size())))));
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        long long declared = 0, held = 0;
        if (line.rfind("data", 0) == 0 && std::sscanf(line.c_str(), "data : %lld (should be %lld)", &declared, &held) == 2 &&
            held < declared)
            throw DataError(shownFile, "data",
                            "the file is cut short: its header gives " + std::to_string(declared) +
                                " bytes of samples, the file holds " + std::to_string(held));
    }
}

// Whole-number samples and decoded Vorbis come in as 16-bit numbers directly. Float
// samples are read as they are stored and brought to 16 bits here: read as whole numbers
// libsndfile would either truncate them or scale them by the loudest sample in the file.
// Read a block at a time, so a header that promises more than the file holds costs no
// more memory than the file's own samples.
sf_count_t readFrames(SNDFILE* f, const SF_INFO& info, std::vector<std::int16_t>& out) {
    constexpr sf_count_t kBlock = 16384;
    const auto channels = static_cast<std::size_t>(info.channels);
    const int sub = info.format & SF_FORMAT_SUBMASK;
    const bool floats = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
    std::vector<float> block(floats ? static_cast<std::size_t>(kBlock) * channels : 0);
    sf_count_t total = 0;
    while (total < info.frames) {
        const sf_count_t want = std::min(kBlock, info.frames - total);
        out.resize(static_cast<std::size_t>(total + want) * channels);
        std::int16_t* to = out.data() + static_cast<std::size_t>(total) * channels;
        sf_count_t got = floats ? sf_readf_float(f, block.data(), want) : sf_readf_short(f, to, want);
        if (got <= 0) break;
        for (std::size_t i = 0; floats && i < static_cast<std::size_t>(got) * channels; ++i) {
            float x = std::isfinite(block[i]) ? std::clamp(block[i], -1.0f, 1.0f) : 0.0f;
            to[i] = static_cast<std::int16_t>(std::lround(x * 32767.0f));
        }
        total += got;
        if (got < want) break;
    }
    out.resize(static_cast<std::size_t>(total) * channels);
    out.shrink_to_fit();  // the clip lives for the run; growing block by block left up to half again spare
    return total;
}

}  // namespace

std::shared_ptr<AudioClip> decodeSound(std::span<const std::uint8_t> bytes, const std::string& shownFile) {
    Memory m{bytes};
    SF_VIRTUAL_IO io = memoryIo();
    SF_INFO info{};
    File f(sf_open_virtual(&io, SFM_READ, &info, &m));
    if (!f)
        throw DataError(shownFile, "header",
                        "not a sound file that can be decoded (" + libraryReason(sf_strerror(nullptr)) +
                            "); WAV, OGG Vorbis and FLAC files are read");
    const int type = info.format & SF_FORMAT_TYPEMASK;
    if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX && type != SF_FORMAT_OGG && type != SF_FORMAT_FLAC) {
        SF_FORMAT_INFO name{};
        name.format = type;
        sf_command(nullptr, SFC_GET_FORMAT_INFO, &name, sizeof name);
        throw DataError(shownFile, "header",
                        std::string("a sound file of the kind \"") + (name.name ? name.name : "unknown") +
                            "\"; WAV, OGG Vorbis and FLAC files are read");
    }
    if (info.channels != 1 && info.channels != 2)
        throw DataError(shownFile, "header", std::to_string(info.channels) + " channels; a clip is mono or stereo");
    if (info.samplerate < 1000 || info.samplerate > 192000)
        throw DataError(shownFile, "header", "sample rate " + std::to_string(info.samplerate) + " is out of range");
    checkNotCutShort(f.get(), shownFile);
    if (info.frames <= 0) throw DataError(shownFile, "data", "the file holds no samples");
    if (static_cast<double>(info.frames) > kMaxSoundFileSeconds * info.samplerate)
        throw DataError(shownFile, "data",
                        "the sound lasts " + std::to_string(std::llround(static_cast<double>(info.frames) / info.samplerate)) +
                            " seconds; a clip lasts at most " + std::to_string(static_cast<int>(kMaxSoundFileSeconds)));
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = info.samplerate;
    clip->channels = info.channels;
    sf_count_t got = readFrames(f.get(), info, clip->samples);
    if (sf_error(f.get()) != SF_ERR_NO_ERROR)
        throw DataError(shownFile, "data", "the samples cannot be decoded (" + libraryReason(sf_strerror(f.get())) + ")");
    if (got < info.frames)
        throw DataError(shownFile, "data",
                        "the file is cut short: " + std::to_string(got) + " of its " + std::to_string(info.frames) +
                            " frames could be decoded");
    return clip;
}

std::shared_ptr<AudioClip> readSoundFile(const std::filesystem::path& file, const std::string& shownFile) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw DataError(shownFile, "", "cannot open the file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return decodeSound(bytes, shownFile);
}

std::vector<std::uint8_t> encodeSound(const AudioClip& clip, SoundFileFormat format) {
    std::vector<std::uint8_t> out;
    Memory m{{}, &out};
    SF_VIRTUAL_IO io = memoryIo();
    SF_INFO info{};
    info.samplerate = clip.sampleRate;
    info.channels = clip.channels;
    info.format = format == SoundFileFormat::Ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    {
        File f(sf_open_virtual(&io, SFM_WRITE, &info, &m));
        if (!f) throw std::runtime_error("cannot write a sound file: " + libraryReason(sf_strerror(nullptr)));
        auto frames = static_cast<sf_count_t>(clip.frames());
        if (sf_writef_short(f.get(), clip.samples.data(), frames) != frames)
            throw std::runtime_error("cannot write a sound file: " + libraryReason(sf_strerror(f.get())));
    }  // closing the file writes its last pages and header sizes
    return out;
}

}  // namespace engine
