// Sound clips: what the synthesiser makes, sound files decoded and written, clip names
// resolved through the content folder, and one exact message for each kind of fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "audio_fixture.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/synth.h"
#include "engine/audio/sound_file.h"
#include "engine/core/data_error.h"
#include "engine/scene/scene_list.h"

using nlohmann::json;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// libsndfile 1.2.0 keeps the Vorbis set-up of an OGG stream whose headers it rejects (the
// cut-short file below): memory of the library's, not ours, which is still checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }
#endif

namespace {

// Renders a definition given as JSON text. "t.json" and "/clip" stand for the file and the place
// in it, and the error messages expected below start with them. Text that is not JSON throws
// nlohmann's own parse error, not a DataError.
std::shared_ptr<engine::AudioClip> make(const std::string& def) { return engine::synthesize(json::parse(def), "t.json", "/clip"); }

// Counts sign changes between neighbouring samples in [from, to). Zero counts as positive, so
// silence gives 0. The range is in samples, which equal frames in a mono clip only, and `to` must
// not pass the end of the samples.
int zeroCrossings(const engine::AudioClip& c, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return n;
}

// The largest magnitude in the clip, 0 when it has no samples. Widening to int first lets -32768
// count as 32768, which does not fit in 16 bits.
int peak(const engine::AudioClip& c) {
    int p = 0;
    for (auto s : c.samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

TEST(Synth, AToneHasItsLengthPitchAndVolume) {
    auto c = make(R"({ "tone": 441, "seconds": 0.5, "volume": 0.4 })");
    // The definition sets no rate, so this is the default, and half a second of it makes the 11025
    // frames below.
    EXPECT_EQ(c->sampleRate, 22050);
    EXPECT_EQ(c->channels, 1);
    EXPECT_EQ(c->frames(), 11025u);
    EXPECT_DOUBLE_EQ(c->length(), 0.5);
    EXPECT_NEAR(zeroCrossings(*c, 0, c->frames()), 441, 2);  // two per cycle, half a second
    // One cycle is 50 samples, so the top of the sine can fall half a sample away from the nearest
    // one, which then reads about 26 below 13107. The tolerance of 40 leaves room for that.
    EXPECT_NEAR(peak(*c), 0.4 * 32767, 40);
    EXPECT_EQ(c->samples.front(), 0);  // faded in, so it does not click
}

TEST(Synth, WavesSweepsMelodiesMixesAndSequences) {
    // Attack and release of 0 switch the fades off, which would otherwise slope the flat tops. No
    // volume is given, so the peak below also pins the default of 0.5.
    auto square = make(R"({ "tone": 100, "seconds": 0.1, "wave": "square", "attack": 0, "release": 0 })");
    EXPECT_NEAR(peak(*square), 0.5 * 32767, 2);
    // A cycle is 220.5 samples at this rate, so samples 50 and 60 both lie on the first half wave.
    EXPECT_EQ(std::abs(square->samples[50]), std::abs(square->samples[60]));  // flat tops

    auto sweep = make(R"({ "sweep": [200, 2000], "seconds": 1 })");
    // 2205 samples are a tenth of a second: the first tenth of the sweep is compared with the
    // last.
    EXPECT_LT(zeroCrossings(*sweep, 0, 2205), zeroCrossings(*sweep, 19845, 22050));  // rising

    // The beats are 1 + 2 + 1 + 1 = 5, and at 0.25 s each that makes 1.25 s. The rest begins after
    // three beats, at 0.75 s or sample 6000, and lasts to sample 8000.
    auto melody = make(R"({ "melody": "C4 E4:2 R G4", "beat": 0.25, "rate": 8000 })");
    EXPECT_EQ(melody->sampleRate, 8000);
    EXPECT_DOUBLE_EQ(melody->length(), 1.25);
    for (std::size_t i = 6000; i < 8000; ++i) ASSERT_EQ(melody->samples[i], 0) << "the rest is silent at " << i;

    // In a mix "at" counts from the start of the whole clip, so the second part ends at 0.25 + 0.5
    // = 0.75 s.
    auto mix = make(R"({ "mix": [ { "tone": 300, "seconds": 0.5 }, { "at": 0.25, "tone": 500, "seconds": 0.5 } ], "rate": 8000 })");
    EXPECT_DOUBLE_EQ(mix->length(), 0.75);

    // In a sequence "at" is a gap after the part before: 0.5 + 0.1 + 0.2 = 0.8 s.
    auto sequence = make(R"({ "sequence": [ { "tone": 300, "seconds": 0.5 }, { "at": 0.1, "noise": 0.2 } ], "rate": 8000 })");
    EXPECT_DOUBLE_EQ(sequence->length(), 0.8);
}

TEST(Synth, NoiseIsTheSameEveryTimeForTheSameSeed) {
    auto a = make(R"({ "noise": 0.2, "seed": 3 })");
    auto b = make(R"({ "noise": 0.2, "seed": 3 })");
    auto c = make(R"({ "noise": 0.2, "seed": 4 })");
    EXPECT_EQ(a->samples, b->samples);
    EXPECT_NE(a->samples, c->samples);
    // The seed is that of a, so the filter is the one difference between the two clips. Taking out
    // the fast changes must leave fewer than half the zero crossings.
    auto soft = make(R"({ "noise": 0.2, "seed": 3, "lowpass": 500 })");
    EXPECT_LT(zeroCrossings(*soft, 0, soft->frames()), zeroCrossings(*a, 0, a->frames()) / 2);
}

// A faulty definition with the whole message it must give. `what` becomes the name of the test.
struct BadSound {
    const char* what;
    const char* def;
    const char* message;
};

class SynthErrors : public ::testing::TestWithParam<BadSound> {};

// The message is compared as a whole, so the file, the path to the field and the wording are all
// pinned; a change to any of them in the synthesiser has to be made here too.
TEST_P(SynthErrors, NameThePlaceAndTheFault) {
    try {
        (void)make(GetParam().def);
        FAIL() << "no error";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Parts of a mix are numbered from 0, as in any JSON path, while notes of a melody are counted
// from 1, as a reader would. The misspelt "secs" also leaves the tone without "seconds", and the
// unknown key is the fault reported, since it points at the cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynthErrors,
    ::testing::Values(
        BadSound{"nothing to make", R"({ "seconds": 1 })",
                 "t.json: /clip: a definition needs one of \"tone\", \"sweep\", \"noise\", \"melody\", \"mix\" or \"sequence\""},
        BadSound{"two things", R"({ "tone": 440, "noise": 1, "seconds": 1 })",
                 "t.json: /clip: a definition makes one sound: both \"tone\" and \"noise\" are given"},
        BadSound{"tone without length", R"({ "tone": 440 })", "t.json: /clip/seconds: a tone or sweep needs \"seconds\""},
        BadSound{"negative pitch", R"({ "tone": -5, "seconds": 1 })", "t.json: /clip/tone: a pitch in Hz is above 0"},
        BadSound{"too long", R"({ "tone": 440, "seconds": 301 })", "t.json: /clip/seconds: a generated clip lasts at most 300 seconds"},
        BadSound{"unknown wave", R"({ "tone": 440, "seconds": 1, "wave": "organ" })",
                 "t.json: /clip/wave: expected a wave: \"sine\", \"square\", \"triangle\" or \"saw\", got \"organ\""},
        BadSound{"loud", R"({ "tone": 440, "seconds": 1, "volume": 2 })", "t.json: /clip/volume: a volume is from 0 to 1"},
        BadSound{"misspelt key", R"({ "tone": 440, "secs": 1 })", "t.json: /clip/secs: unknown key \"secs\" of a tone definition"},
        BadSound{"wave on noise", R"({ "noise": 1, "wave": "saw" })", "t.json: /clip/wave: unknown key \"wave\" of a noise definition"},
        BadSound{"bad note", R"({ "melody": "C4 H2" })", "t.json: /clip/melody: note 2 \"H2\" is not a note like C4, F#3, Bb5 or R"},
        BadSound{"bad note length", R"({ "melody": "C4:x" })",
                 "t.json: /clip/melody: note 1 \"C4:x\": a length after ':' is a number of beats above 0"},
        BadSound{"empty melody", R"({ "melody": "  " })", "t.json: /clip/melody: a melody needs at least one note"},
        BadSound{"bad part", R"({ "mix": [ { "tone": 440, "seconds": 1 }, { "tone": 0, "seconds": 1 } ] })",
                 "t.json: /clip/mix/1/tone: a pitch in Hz is above 0"},
        BadSound{"rate inside", R"({ "mix": [ { "tone": 440, "seconds": 1, "rate": 8000 } ] })",
                 "t.json: /clip/mix/0/rate: only the outermost definition sets the \"rate\""},
        BadSound{"bad rate", R"({ "tone": 440, "seconds": 1, "rate": 100 })", "t.json: /clip/rate: a sample rate is 8000 to 96000"},
        BadSound{"bad sweep", R"({ "sweep": [100], "seconds": 1 })", "t.json: /clip/sweep: expected [from Hz, to Hz], got an array"}),
    [](const ::testing::TestParamInfo<BadSound>& info) {
        std::string n = info.param.what;
        // gtest names may hold letters, digits and underscores, so "bad note" becomes "bad_note".
        // The cast matters because isalnum is undefined for a negative char. Two cases whose texts
        // differ in punctuation alone would end up with the same name.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Definitions a few hundred bytes long that would need gigabytes or minutes: refused by
// the sample budget before anything of that size is allocated.
TEST(Synth, OversizedDefinitionsAreRefusedBeforeTheyAllocate) {
    const std::string longTone = R"({ "tone": 440, "seconds": 300 })";
    // At the lowest rate, so that reaching the budget costs the test little.
    std::string nested = longTone;
    // Each round wraps the text in one more mix, twelve in all. The result would still last 300 s,
    // so the length limit does not catch it; the work lies in the levels, each as long as the tone
    // inside.
    for (int i = 0; i < 12; ++i) nested.insert(0, R"({ "mix": [ )").append(" ] }");
    // Position 1 is just after the outermost opening brace, the one place where a "rate" is
    // allowed.
    nested.insert(1, R"( "rate": 8000,)");
    std::string wide = R"({ "rate": 8000, "mix": [ )";
    // The parts all start at 0, so a hundred of them still make a clip of 300 s; it is their sum
    // that has to be refused.
    for (int i = 0; i < 100; ++i) wide += (i ? ", " : "") + longTone;
    wide += " ] }";
    struct Case {
        const char* what;
        std::string def;
        const char* message;  // the end of the message
    };
    // The late part would end at 300 + 300 + 300 = 900 s. The held notes and rests exceed the
    // limit by so much that their length must be refused before it is turned into a number of
    // samples.
    const Case cases[] = {
        {"note held 1e30 beats", R"({ "melody": "C4:1e30" })", "/clip/melody: a generated clip lasts at most 300 seconds"},
        {"rest held 1e30 beats", R"({ "melody": "R:1e30 C4" })", "/clip/melody: a generated clip lasts at most 300 seconds"},
        {"mixes nested deep", nested, "too many long parts, or mixes nested too deep)"},
        {"a hundred long parts", wide, "too many long parts, or mixes nested too deep)"},
        {"a part that starts late", R"({ "rate": 8000, "sequence": [ { "tone": 440, "seconds": 300 }, { "at": 300, "tone": 440, "seconds": 300 } ] })",
         "a generated clip lasts at most 300 seconds"},
    };
    for (const Case& c : cases) {
        try {
            (void)make(c.def);
            ADD_FAILURE() << "rendered: " << c.what;
        } catch (const engine::DataError& e) {
            const std::string m = e.what();
            const std::string want = c.message;
            // Compares the end of the message. The size is checked first because the subtraction
            // is unsigned and would wrap round for a message shorter than the wanted ending.
            EXPECT_TRUE(m.size() >= want.size() && m.compare(m.size() - want.size(), want.size(), want) == 0)
                << c.what << ": " << m;
        }
    }
    // The other side of the limit: 300 s at 8000 Hz is 2,400,000 frames, and a budget set too
    // tight would refuse this ordinary mix.
    EXPECT_EQ(make(R"({ "rate": 8000, "mix": [ { "tone": 440, "seconds": 300 }, { "tone": 660, "seconds": 300 } ] })")
                  ->frames(),
              300u * 8000u)
        << "two clips of the longest length still fit";
}

// ---- sound files ---------------------------------------------------------------------

// A WAV file written byte by byte, as another program might: one fmt chunk, one data chunk
// whose size field says `declared` bytes (by default, what follows it).
std::vector<std::uint8_t> wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              const std::vector<std::uint8_t>& data, std::int64_t declared = -1) {
    std::vector<std::uint8_t> b;
    // Writes the low byte first, as WAV stores its numbers: 8000, which is 0x1F40, goes out in
    // four bytes as 40 1F 00 00.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    // A negative `declared` means the true size of the data. Other values go into the header as
    // they are, which lets a test claim more samples than follow.
    auto size = static_cast<std::uint32_t>(declared < 0 ? static_cast<std::int64_t>(data.size()) : declared);
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data chunk's header make the 36.
    put(36 + size, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes per second, then bytes per frame: 16-bit mono at 8000 Hz gives 16000 and 2.
    put(rate * channels * bits / 8, 4);
    put(static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(bits, 2);
    tag("data");
    put(size, 4);
    for (std::uint8_t x : data) b.push_back(x);
    return b;
}

// A test tone with its channels interleaved. The phase moves 0.05 radians per frame whatever the
// rate, and each channel runs one radian ahead of the one before, so swapped or merged channels
// would not match.
engine::AudioClip sine(int channels, int rate, double seconds) {
    engine::AudioClip c;
    c.channels = channels;
    c.sampleRate = rate;
    auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            c.samples.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(0.05 * static_cast<double>(i) + ch))));
    return c;
}

TEST(SoundFile, WavRoundTripsExactlyMonoAndStereo) {
    for (int channels : {1, 2}) {
        engine::AudioClip c;
        c.channels = channels;
        c.sampleRate = 11025;
        // Read as 8 mono frames or 4 stereo ones. Both ends of the 16-bit range are included,
        // where a scaling or a clipping step on the way would show.
        c.samples = {0, 1000, -1000, 32767, -32768, 7, -7, 12345};
        auto back = engine::decodeSound(engine::encodeSound(c, engine::SoundFileFormat::Wav), "x.wav");
        EXPECT_EQ(back->channels, channels);
        EXPECT_EQ(back->sampleRate, 11025);
        EXPECT_EQ(back->samples, c.samples);
    }
}

TEST(SoundFile, OggVorbisDecodesToTheSameSoundWithinItsLoss) {
    for (int channels : {1, 2}) {
        engine::AudioClip c = sine(channels, 22050, 0.5);
        auto bytes = engine::encodeSound(c, engine::SoundFileFormat::Ogg);
        // An Ogg stream opens with these four bytes, so this proves the encoder did not write some
        // other format that decodes just as well.
        ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
        // Fewer bytes than samples is less than half of what plain 16-bit samples would take.
        EXPECT_LT(bytes.size(), c.samples.size()) << "compressed";
        auto back = engine::decodeSound(bytes, "x.ogg");
        EXPECT_EQ(back->channels, channels);
        EXPECT_EQ(back->sampleRate, 22050);
        // An ASSERT, because the loop below indexes the decoded samples by the length of the
        // original.
        ASSERT_EQ(back->frames(), c.frames());
        double error = 0, power = 0;
        // Sums the squared difference and the squared signal over both channels; their ratio is
        // the noise that the compression added.
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            double d = back->samples[i] - c.samples[i];
            error += d * d;
            power += static_cast<double>(c.samples[i]) * c.samples[i];
        }
        EXPECT_LT(error, power * 0.01) << "within 20 dB of the original";
    }
}

TEST(SoundFile, EightBitAndFloatSamplesComeInAtSixteenBits) {
    // 8-bit WAV samples are unsigned with silence at 128, so 255 becomes 127 * 256 and 0 becomes
    // -128 * 256.
    auto eight = engine::decodeSound(wav(1, 1, 8000, 8, {128, 255, 0}), "e.wav");
    EXPECT_EQ(eight->samples, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
    float f[] = {0.5f, -1.0f, 2.0f};
    std::vector<std::uint8_t> bytes(sizeof f);
    std::memcpy(bytes.data(), f, sizeof f);
    // Format 3 is IEEE float. Full scale is 32767 on both sides: 0.5 gives 16383.5, rounded to
    // 16384, -1 gives -32767 and not -32768, and 2 is held at 32767.
    auto fl = engine::decodeSound(wav(3, 1, 8000, 32, bytes), "f.wav");
    EXPECT_EQ(fl->samples, (std::vector<std::int16_t>{16384, -32767, 32767})) << "scaled to full range, clipped";
}

TEST(SoundFile, FaultsNameTheFileAndWhatIsWrong) {
    std::vector<std::uint8_t> pcm(400, 1);
    std::vector<std::uint8_t> ogg = engine::encodeSound(sine(1, 22050, 0.5), engine::SoundFileFormat::Ogg);
    // Half an OGG file is refused with the general header message, unlike a short WAV, whose
    // header allows the missing bytes to be counted.
    ogg.resize(ogg.size() / 2);
    // A whole AIFF file of two silent frames: a format libsndfile knows, not one the game reads.
    const std::vector<std::uint8_t> aiff = {'F', 'O', 'R', 'M', 0, 0, 0, 50, 'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18,
                                            0, 1, 0, 0, 0, 2, 0, 16, 0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0,
                                            'S', 'S', 'N', 'D', 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The same name "x.wav" is passed with the OGG and AIFF bytes as well, and the AIFF is still
    // reported as what it is: the kind is read from the content, not from the extension.
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {{'R', 'I', 'F', 'F'}, "x.wav: header: not a sound file that can be decoded"},
        {std::vector<std::uint8_t>(64, 'x'), "x.wav: header: not a sound file that can be decoded"},
        {wav(1, 6, 8000, 16, pcm), "x.wav: header: 6 channels; a clip is mono or stereo"},
        {wav(1, 1, 10, 16, pcm), "x.wav: header: sample rate 10 is out of range"},
        {wav(1, 1, 8000, 16, pcm, 1000), "x.wav: data: the file is cut short: its header gives 1000 bytes of samples, the file holds 400"},
        {wav(1, 1, 8000, 16, {}), "x.wav: data: the file holds no samples"},
        {ogg, "x.wav: header: not a sound file that can be decoded"},
        {aiff, "x.wav: header: a sound file of the kind \"AIFF (Apple/SGI)\"; WAV, OGG Vorbis and FLAC files are read"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message);
        try {
            (void)engine::decodeSound(bytes, "x.wav");
            ADD_FAILURE() << "decoded";
        } catch (const engine::DataError& e) {
            // Only the beginning is compared, so a message may go on with further detail after the
            // expected text.
            EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << e.what();
        }
    }
}

// ---- clip names and the content folder ----------------------------------------------

class ClipNames : public audio_test::AudioFixture {
protected:
    // Builds a content folder with a table of two definitions and three sound files, one of them
    // damaged. It is static because the constructor calls it to get the argument for the base
    // class, before this object's own members exist.
    static fs::path makeContent() {
        std::string pattern = (fs::temp_directory_path() / "bayguard-audio-XXXXXX").string();
        // mkdtemp replaces the X's in place with a unique ending and creates the folder, so the
        // pattern must be a writable string and is the real path afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        fs::path dir = pattern;
        fs::create_directories(dir / "audio");
        fs::create_directories(dir / "sfx");
        std::ofstream(dir / "audio" / "a.json") << R"({ "format": "bayguard-audio/1", "clips": {
            "sfx/beep": { "tone": 880, "seconds": 0.1 }, "music/loop": { "melody": "C4 D4", "beat": 0.5 } } })";
        engine::AudioClip c;
        c.sampleRate = 8000;
        // 4000 samples at 8000 Hz are half a second, 8000 bytes in a WAV. They are not zero, so
        // lost samples can be told from silence.
        c.samples.assign(4000, 100);
        auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
            std::ofstream(dir / "sfx" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        };
        write("door.wav", engine::encodeSound(c, engine::SoundFileFormat::Wav));
        write("wind.ogg", engine::encodeSound(c, engine::SoundFileFormat::Ogg));
        auto cut = engine::encodeSound(c, engine::SoundFileFormat::Wav);
        // Cuts the samples and not the header, which goes on promising 8000 bytes while 7000 are
        // there.
        cut.resize(cut.size() - 1000);
        write("cut.wav", cut);
        return dir;
    }
    // The path is read back from the engine's configuration, as the one makeContent() returned
    // went straight to the base class; a second call would create another folder.
    ClipNames() : AudioFixture(makeContent()), content_(engine.config().contentDir) {}
    ~ClipNames() override {
        // The error_code form of remove_all does not throw for a file system error, which in a
        // destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(content_, ec);
    }
    // Adds a table to the folder after the fixture is built. Call it before the first clip is
    // asked for: the tests that use it rely on the tables being unread until then.
    void writeTable(const std::string& name, const std::string& text) const { std::ofstream(content_ / "audio" / name) << text; }

    const fs::path content_;
};

TEST_F(ClipNames, DefinitionsFirstThenSoundFilesEachMadeOnce) {
    auto beep = audio->clip("sfx/beep");
    EXPECT_EQ(beep->name, "sfx/beep");
    EXPECT_NEAR(beep->length(), 0.1, 1e-9);
    // Compares the pointers, not the sound: a second request must give back the very same clip.
    EXPECT_EQ(audio->clip("sfx/beep"), beep);
    // Without an extension the name is tried as a WAV and then as an OGG; with one, as below, it
    // names that file.
    auto door = audio->clip("sfx/door");
    EXPECT_DOUBLE_EQ(door->length(), 0.5);
    EXPECT_EQ(audio->clip("sfx/door.wav")->frames(), 4000u);
    EXPECT_EQ(audio->clip("sfx/wind")->frames(), 4000u) << "an OGG file when there is no WAV of the name";
    EXPECT_EQ(audio->clip("sfx/wind.ogg")->frames(), 4000u);
    // Lists the names from the tables in sorted order; the sound files in the folder are not among
    // them.
    EXPECT_EQ(audio->clips().definedNames(), (std::vector<std::string>{"music/loop", "sfx/beep"}));
}

// A device that plays samples, as a sound card's does; it records voices as the null one.
class SampleDevice : public engine::NullAudioDevice {
public:
    // This answer is what decides whether the library keeps a clip's samples.
    [[nodiscard]] bool playsSamples() const override { return true; }
};

// The null device plays no samples, so the library keeps only the clips' lengths; a
// device that plays them gets clips read again whole, the same sound.
TEST_F(ClipNames, ClipsKeepTheirSamplesOnlyForADeviceThatPlaysThem) {
    // A WAV file, an OGG file and a definition, since their samples come back by different routes:
    // two are decoded again, the third is rendered again.
    for (const char* name : {"sfx/door", "sfx/wind", "sfx/beep"}) {
        SCOPED_TRACE(name);
        auto silent = audio->clip(name);
        // Capacity and not size, because clearing a vector keeps its memory.
        EXPECT_EQ(silent->samples.capacity(), 0u) << "the memory is let go, not only emptied";
        audio->setDevice(std::make_unique<SampleDevice>());
        auto whole = audio->clip(name);
        EXPECT_FALSE(whole->samples.empty());
        // frames() and length() must still answer for a clip whose samples are gone, as the
        // playing time of a silent source depends on them.
        EXPECT_EQ(whole->frames(), silent->frames());
        EXPECT_DOUBLE_EQ(whole->length(), silent->length());
        EXPECT_EQ(audio->clip(name), whole) << "made once for the new device";
        // Back to a silent device, which the next name in the loop needs for its first request to
        // give a clip without samples.
        audio->setDevice(std::make_unique<engine::NullAudioDevice>());
        EXPECT_EQ(audio->clip(name), whole) << "a clip with its samples serves a silent device as well";
    }
    EXPECT_EQ(audio->clip("sfx/door")->frames(), 4000u);
}

// Between scenes the library lets go of the sound files nothing holds, and reads one
// again, the same sound, when it is asked for; held clips and definitions stay.
TEST_F(ClipNames, FilesNothingHoldsAreLetGoOnceASceneIsIn) {
    // A device that plays samples, so that the clips hold some to compare before and after.
    audio->setDevice(std::make_unique<SampleDevice>());
    null = nullptr;
    // A weak_ptr watches the clip without holding it, so the library's own reference is the one
    // that counts. The door below is held by a shared_ptr for contrast.
    std::weak_ptr<const engine::AudioClip> beep = audio->clip("sfx/beep");
    auto door = audio->clip("sfx/door");
    std::weak_ptr<const engine::AudioClip> wind = audio->clip("sfx/wind");
    // A copy, because the clip it comes from is gone by the time the two are compared.
    std::vector<std::int16_t> windSamples = wind.lock()->samples;
    // Bringing in a scene, even an empty one, is what makes the library let go.
    loadScene(json::parse(R"({ "format": "bayguard-scene/1", "name": "next", "objects": [] })"));
    EXPECT_TRUE(wind.expired()) << "a sound file nothing held is let go";
    EXPECT_EQ(audio->clip("sfx/door"), door) << "a held clip stays the same";
    EXPECT_FALSE(beep.expired()) << "a definition stays made";
    auto again = audio->clip("sfx/wind");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "sfx/wind");
    EXPECT_EQ(again->samples, windSamples) << "read again, the same sound";
}

TEST_F(ClipNames, SceneFieldsTakeNamesAndInlineDefinitions) {
    loadScene(json::parse(R"({ "format": "bayguard-scene/1", "name": "f", "objects": [
        { "name": "A", "components": [ { "type": "AudioSource", "clip": "sfx/beep" } ] },
        { "name": "B", "components": [ { "type": "AudioSource", "clip": "sfx/beep" } ] },
        { "name": "C", "components": [ { "type": "AudioSource", "clip": { "tone": 440, "seconds": 2 } } ] } ] })"));
    auto* a = engine.scene()->find("/A")->getComponent<engine::AudioSource>();
    auto* b = engine.scene()->find("/B")->getComponent<engine::AudioSource>();
    auto* c = engine.scene()->find("/C")->getComponent<engine::AudioSource>();
    // The same name in two objects gives one shared clip, not two equal ones.
    EXPECT_EQ(a->clip, b->clip);
    EXPECT_DOUBLE_EQ(c->clip->length(), 2.0);
    EXPECT_TRUE(c->clip->name.empty());
    // A binding can pass text only, so the handler takes a clip name and looks it up in the
    // content folder; one counted shot shows that the lookup worked.
    EXPECT_TRUE(a->call("PlayOneShot", std::string("music/loop")));
    EXPECT_EQ(a->oneShotCount(), 1u);
}

TEST_F(ClipNames, BadNamesAndTablesNameWhereAndWhat) {
    const std::string field = "fixture.json: /objects/0/components/0/clip: ";
    const std::string audioDir = engine::shownPath(content_ / "audio");
    const std::string missingFile = engine::shownPath(content_ / "sfx" / "none") + ".wav or .ogg";
    const std::string cutFile = engine::shownPath(content_ / "sfx" / "cut.wav");
    // A name that cannot be resolved is reported at the scene field. A fault inside a sound file
    // is reported at that file, with the scene field that asked for it in brackets at the end. A
    // name with an extension lists one missing file, a name without lists both candidates.
    const std::pair<json, std::string> cases[] = {
        {"sfx/none", field + "no sound clip \"sfx/none\": no definition in " + audioDir + "/*.json and no file " + missingFile},
        {"sfx/none.ogg", field + "no sound clip \"sfx/none.ogg\": no definition in " + audioDir + "/*.json and no file " +
                             engine::shownPath(content_ / "sfx" / "none.ogg")},
        {"sfx/cut", cutFile + ": data: the file is cut short: its header gives 8000 bytes of samples, the file holds 7000 (the sound clip of fixture.json /objects/0/components/0/clip)"},
        {"/etc/passwd", field + "a sound clip is named by its path under the content folder, like \"sfx/fire\""},
        {7, field + "expected a sound clip name like \"sfx/fire\" or an inline sound clip like {\"tone\": 440, \"seconds\": 0.5}, got an integer"},
        {json::parse(R"({ "tone": 440, "seconds": 0 })"), field.substr(0, field.size() - 2) + "/seconds: a length in seconds is above 0"},
    };
    // The last message is built from `field` less its final ": ", so that "/seconds" can follow
    // the path directly.
    for (const auto& [clip, message] : cases) {
        SCOPED_TRACE(clip.dump());
        try {
            load({{"clip", clip}});
            ADD_FAILURE() << "loaded";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST_F(ClipNames, AFaultInATableNamesTheTableAndTheField) {
    writeTable("b.json", R"({ "format": "bayguard-audio/1", "clips": { "sfx/bad": { "tone": 440, "seconds": -1 } } })");
    try {
        load({{"clip", "sfx/bad"}});
        FAIL() << "loaded";
    } catch (const engine::DataError& e) {
        // The "~1" is how a JSON pointer writes a slash inside a key, so the clip "sfx/bad" shows
        // up as one step of the path. The scene that asked for it comes in brackets.
        EXPECT_EQ(std::string(e.what()), engine::shownPath(content_ / "audio" / "b.json") +
                                             ": /clips/sfx~1bad/seconds: a length in seconds is above 0 (the sound clip of "
                                             "fixture.json /objects/0/components/0/clip)");
    }
}

TEST_F(ClipNames, AClipDefinedTwiceIsAnError) {
    writeTable("b.json", R"({ "format": "bayguard-audio/1", "clips": { "sfx/beep": { "noise": 0.1 } } })");
    try {
        (void)audio->clip("sfx/door");
        FAIL() << "no error";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(std::string(e.what()), engine::shownPath(content_ / "audio" / "b.json") +
                                             ": /clips/sfx~1beep: clip \"sfx/beep\" is already defined in " +
                                             engine::shownPath(content_ / "audio" / "a.json"));
    }
}

// Every clip the game ships must render: the tables' definitions and the sound files.
TEST(ShippedClips, EveryDefinitionRenders) {
    // The library is used on its own here, with no engine or device; the peak check below needs it
    // to keep the samples in that case.
    engine::ClipLibrary clips(BAYGUARD_CONTENT_DIR);
    auto names = clips.definedNames();
    for (const char* folder : {"sfx", "music"}) {
        std::error_code ec;
        // With an error_code a missing folder gives an empty walk instead of an exception.
        // Subfolders are not entered. Names are added without their extension, as scenes write
        // them.
        for (const auto& f : fs::directory_iterator(fs::path(BAYGUARD_CONTENT_DIR) / folder, ec))
            if (f.path().extension() == ".wav" || f.path().extension() == ".ogg") names.push_back(std::string(folder) + "/" + f.path().stem().string());
    }
    // Guards against passing on an empty list, as a wrong content path would leave the loop below
    // with nothing to check.
    EXPECT_GT(names.size(), 20u) << "the game's sounds";
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        auto c = clips.clip(n);
        EXPECT_GT(c->length(), 0.0);
        // A clip can have the right length and still be silent, so at least one sample must differ
        // from zero.
        EXPECT_GT(peak(*c), 0);
    }
}

}  // namespace
