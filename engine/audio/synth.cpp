// Generated sounds. A definition is one JSON object naming what to make:
//
//   { "tone": 440, "seconds": 0.5 }                       a steady note (Hz)
//   { "sweep": [900, 200], "seconds": 0.2 }               a glide from one pitch to another
//   { "noise": 0.3, "lowpass": 2000, "seed": 7 }          a burst of noise (seconds),
//                                                         optionally softened
//   { "melody": "C4 E4 G4:2 R A#3", "beat": 0.2 }         notes of one beat each; ":N" holds
//                                                         a note N beats, "R" rests
//   { "mix": [ {...}, { "at": 0.1, ... } ] }              parts played together, each
//                                                         starting "at" seconds in [0]
//   { "sequence": [ {...}, {...} ] }                      parts one after another
//
// and optionally how: "wave" ("sine", "square", "triangle", "saw"; tones, sweeps and
// melodies) [sine], "volume" (0..1) [0.5, or 1 for mixes and sequences], "attack" and
// "release" (seconds of fade in and out, per note for melodies) [0.005 and 0.02]. In a
// sequence, "at" is a pause after the part before. The
// outermost definition may say "rate" (samples per second) [22050]. A clip lasts at most
// 300 seconds.
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/json_walker.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Limits are compared in samples as kMaxSeconds * rate_, so at 22050 a clip holds at most
// 6,615,000 samples. The messages below spell out 300, and the 1200 that follows from it, as text,
// so changing this number means changing them too.
constexpr double kMaxSeconds = 300;
// Sound a whole definition may place, over all its parts and levels of mixing: four
// clips of the longest length.
constexpr double kBudgetSeconds = 4 * kMaxSeconds;
constexpr double kTwoPi = 6.283185307179586;

enum class Wave { Sine, Square, Triangle, Saw };

// `phase` counts whole cycles, not radians, and only its fraction matters, so callers may let it
// grow without wrapping it. At a quarter cycle sine and square give 1, triangle 0 and saw -0.5.
// Sine starts a cycle at 0, but triangle and saw start at -1, which without an attack would begin
// the note with a jump.
double waveAt(Wave w, double phase) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * p);
        case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
        case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Saw: return 2 * p - 1;
    }
    return 0;
}

std::string kindOf(const json& v) {
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "a boolean";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "null";
}

// How one part is voiced. The fades are kept in seconds here and turned into samples by place().
struct Shape {
    Wave wave = Wave::Sine;
    double volume = 0.5;
    double attack = 0.005;
    double release = 0.02;
};

// Turns a definition into samples by recursion: render() fixes the rate, node() picks the kind,
// and tone, sweep, noise and melody hand place() a generator to add into a buffer. A mix or
// sequence first renders its children through node() into a buffer of its own, then places that
// buffer as if it were one sound. Samples stay unclamped doubles until render() converts them. The
// checks count on fail() not returning, as the code after them uses the value just checked.
class Synth : public JsonWalker {
public:
    using JsonWalker::JsonWalker;

    std::shared_ptr<AudioClip> render(const json& def) {
        if (!def.is_object()) fail("expected a sound definition (an object such as {\"tone\": 440, \"seconds\": 0.5}), got " + kindOf(def));
        if (def.contains("rate"))
            at("rate", [&] {
                // Read before anything is rendered, because every length, pitch step, fade and
                // limit below is worked out from rate_.
                rate_ = number(def["rate"]);
                if (rate_ < 8000 || rate_ > 96000) fail("a sample rate is 8000 to 96000");
            });
        std::vector<double> mixed;
        node(def, mixed, 0, true);
        auto clip = std::make_shared<AudioClip>();
        clip->sampleRate = static_cast<int>(rate_);
        clip->samples.reserve(mixed.size());
        // Clamping waits until everything is summed, so loud parts may pass 1 in between and still
        // be turned down by the volume of an enclosing mix. A final sum of 1.3 is cut to 1 and
        // stored as 32767.
        for (double s : mixed) clip->samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767)));
        return clip;
    }

private:

    double number(const json& v) const {
        if (!v.is_number()) fail("expected a number, got " + kindOf(v));
        return v.get<double>();
    }
    double positive(const json& v, const char* what) const {
        double d = number(v);
        // Written as a negated comparison so that a NaN is refused as well.
        if (!(d > 0)) fail(std::string(what) + " is above 0");
        return d;
    }
    double seconds(const json& v) const {
        double s = positive(v, "a length in seconds");
        if (s > kMaxSeconds) fail("a generated clip lasts at most 300 seconds");
        return s;
    }

    void allowKeys(const json& v, std::initializer_list<std::string_view> keys) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) continue;
            std::string list;
            for (auto k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
            at(it.key(), [&] { fail("unknown key \"" + it.key() + "\"; expected one of " + list); });
        }
    }

    // The default volume comes from the caller: 0.5 for a sound that is generated, 1 for a mix or
    // sequence, whose children already carry their own volume. The \"wave\" key is read for
    // whatever kind is given; node() has already refused it for the kinds that have no wave.
    Shape shape(const json& v, double defaultVolume) {
        Shape s;
        s.volume = defaultVolume;
        if (v.contains("wave"))
            at("wave", [&] {
                std::string w = v["wave"].is_string() ? v["wave"].get<std::string>() : "";
                if (w == "sine") s.wave = Wave::Sine;
                else if (w == "square") s.wave = Wave::Square;
                else if (w == "triangle") s.wave = Wave::Triangle;
                else if (w == "saw") s.wave = Wave::Saw;
                else fail("expected a wave: \"sine\", \"square\", \"triangle\" or \"saw\", got " + jsonExcerpt(v["wave"]));
            });
        if (v.contains("volume"))
            at("volume", [&] {
                s.volume = number(v["volume"]);
                if (s.volume < 0 || s.volume > 1) fail("a volume is from 0 to 1");
            });
        for (const char* key : {"attack", "release"}) {
            if (!v.contains(key)) continue;
            at(key, [&] {
                double d = number(v[key]);
                // 0 is allowed and switches that fade off, since place() applies a fade only when
                // its length is above 0.
                if (d < 0) fail(std::string("an ") + key + " lasts 0 seconds or more");
                (std::string_view(key) == "attack" ? s.attack : s.release) = d;
            });
        }
        return s;
    }

    // Adds `n` samples from `gen(i)` into `out` at `start`, shaped by the envelope. Every
    // part placed counts against the definition's budget, checked before anything is
    // allocated, so neither a long note nor a deep or wide mix can take the memory or
    // the minutes that rendering it would need.
    void place(std::vector<double>& out, std::size_t start, std::size_t n, const Shape& s,
               const std::function<double(std::size_t)>& gen) {
        // Both limits are tested before the resize below, so a refused part allocates nothing
        // here. Each level of nesting places its samples again: a 10 second tone inside a mix
        // inside another mix spends 30 of the 1200 seconds.
        checkLength(start + n);
        if (static_cast<double>(spent_ + n) > kBudgetSeconds * rate_)
            fail("a sound definition renders at most 1200 seconds of sound in all its parts together; this one needs "
                 "more (too many long parts, or mixes nested too deep)");
        spent_ += n;
        // Only ever grows the buffer, since an earlier part may reach further than this one. New
        // samples start at 0 so that the addition below works.
        if (start + n > out.size()) out.resize(start + n, 0.0);
        // At 22050 the default fades are 110.25 and 441 samples; they stay fractional because they
        // only serve as slopes.
        double attack = s.attack * rate_, release = s.release * rate_;
        for (std::size_t i = 0; i < n; ++i) {
            double env = 1;
            auto fi = static_cast<double>(i);
            if (attack > 0 && fi < attack) env = fi / attack;
            double left = static_cast<double>(n - i);
            // `left` runs from n down to 1, so the last sample is nearly silent rather than
            // exactly 0. On a note shorter than its two fades together the lower ramp wins, and
            // full volume may never be reached.
            if (release > 0 && left < release) env = std::min(env, left / release);
            // Adds instead of assigning, which is what lets the parts of a mix overlap. gen() is
            // called once for each i in rising order; sweep() and noise() carry state from one
            // call to the next and depend on that.
            out[start + i] += gen(i) * env * s.volume;
        }
    }

    // Converts seconds to the nearest whole sample: 0.5 s at 22050 is 11025, and a length under
    // half a sample becomes 0. A negative length must be refused by the caller, as the result is
    // unsigned.
    std::size_t count(double secs) const {
        // The negated form also stops NaN and infinity before llround(), whose result would be
        // meaningless for them. A melody can get here with an infinite length, since strtod()
        // accepts \"inf\" as a number of beats.
        if (!(secs * rate_ <= kMaxSeconds * rate_)) fail("a generated clip lasts at most 300 seconds");
        return static_cast<std::size_t>(std::llround(secs * rate_));
    }

    void checkLength(std::size_t samples) const {
        if (static_cast<double>(samples) > kMaxSeconds * rate_) fail("a generated clip lasts at most 300 seconds");
    }

    std::size_t spent_ = 0;  // samples placed so far, in all parts

    // Renders one definition into `out` from sample `start`.
    void node(const json& v, std::vector<double>& out, std::size_t start, bool top) {
        if (!v.is_object()) fail("expected a sound definition (an object), got " + kindOf(v));
        static const char* const kinds[] = {"tone", "sweep", "noise", "melody", "mix", "sequence"};
        const char* kind = nullptr;
        for (const char* k : kinds) {
            if (!v.contains(k)) continue;
            // Finding a second kind is an error rather than a matter of precedence, so the order
            // of kinds[] affects only the wording of the message.
            if (kind) fail(std::string("a definition makes one sound: both \"") + kind + "\" and \"" + k + "\" are given");
            kind = k;
        }
        // Has to come before `k` is made, as a string_view cannot be built from a null pointer.
        if (!kind) fail("a definition needs one of \"tone\", \"sweep\", \"noise\", \"melody\", \"mix\" or \"sequence\"");
        std::string_view k = kind;
        std::initializer_list<std::string_view> common = {"volume", "attack", "release", "at", "rate"};
        auto allow = [&](std::initializer_list<std::string_view> own) {
            std::vector<std::string_view> keys(common);
            keys.insert(keys.end(), own.begin(), own.end());
            for (auto it = v.begin(); it != v.end(); ++it) {
                // \"rate\" is among the common keys, so a nested one would pass the check below
                // and be silently ignored; this gives it a message of its own.
                if (it.key() == "rate" && !top) at("rate", [&] { fail("only the outermost definition sets the \"rate\""); });
                if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                    at(it.key(), [&] { fail("unknown key \"" + it.key() + "\" of a " + std::string(k) + " definition"); });
            }
        };
        // The comma makes allow() run first, so a misspelt key is reported before any sample of
        // this definition is rendered.
        if (k == "tone") allow({"tone", "seconds", "wave"}), tone(v, out, start);
        else if (k == "sweep") allow({"sweep", "seconds", "wave"}), sweep(v, out, start);
        else if (k == "noise") allow({"noise", "lowpass", "seed"}), noise(v, out, start);
        else if (k == "melody") allow({"melody", "beat", "wave"}), melody(v, out, start);
        else if (k == "mix") allow({"mix"}), mix(v, out, start);
        else allow({"sequence"}), sequence(v, out, start);
        checkLength(out.size());
    }

    double requiredSeconds(const json& v) {
        double s = 0;
        at("seconds", [&] {
            if (!v.contains("seconds")) fail("a tone or sweep needs \"seconds\"");
            s = seconds(v["seconds"]);
        });
        return s;
    }

    void tone(const json& v, std::vector<double>& out, std::size_t start) {
        double hz = 0;
        at("tone", [&] { hz = positive(v["tone"], "a pitch in Hz"); });
        std::size_t n = count(requiredSeconds(v));
        Shape s = shape(v, 0.5);
        // Cycles per sample, about 0.01995 for 440 Hz at 22050. The phase is multiplied out from i
        // each time, so rounding errors do not add up over a long note.
        double step = hz / rate_;
        place(out, start, n, s, [&](std::size_t i) { return waveAt(s.wave, step * static_cast<double>(i)); });
    }

    void sweep(const json& v, std::vector<double>& out, std::size_t start) {
        double from = 0, to = 0;
        at("sweep", [&] {
            const json& p = v["sweep"];
            if (!p.is_array() || p.size() != 2) fail("expected [from Hz, to Hz], got " + kindOf(p));
            at(0, [&] { from = positive(p[0], "a pitch in Hz"); });
            at(1, [&] { to = positive(p[1], "a pitch in Hz"); });
        });
        std::size_t n = count(requiredSeconds(v));
        Shape s = shape(v, 0.5);
        // The pitch changes from sample to sample, so the phase is summed step by step;
        // multiplying the current pitch by i would bend the glide and miss its target.
        double phase = 0;
        place(out, start, n, s, [&](std::size_t i) {
            // The pitch moves linearly in Hz: a sweep from 900 to 200 passes 550 halfway through.
            double f = from + (to - from) * static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(n, 1));
            double x = waveAt(s.wave, phase);
            phase += f / rate_;
            return x;
        });
    }

    void noise(const json& v, std::vector<double>& out, std::size_t start) {
        double secs = 0, cutoff = 0;
        std::uint64_t seed = 1;
        at("noise", [&] { secs = seconds(v["noise"]); });
        if (v.contains("lowpass")) at("lowpass", [&] { cutoff = positive(v["lowpass"], "a cut-off in Hz"); });
        if (v.contains("seed"))
            at("seed", [&] {
                if (!v["seed"].is_number_integer() || v["seed"].get<long long>() < 0) fail("a seed is a whole number of 0 or more");
                seed = v["seed"].get<std::uint64_t>();
            });
        Shape s = shape(v, 0.5);
        // A private generator: the same definition sounds the same in every run.
        std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
        // The share of the distance to the new random value that each sample covers. A cut-off of
        // 2000 at 22050 gives about 0.43; without a cut-off it is 1 and the noise passes
        // unchanged.
        double smooth = cutoff > 0 ? 1 - std::exp(-kTwoPi * cutoff / rate_) : 1;
        double last = 0;
        place(out, start, count(secs), s, [&](std::size_t) {
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            // The shift keeps the top 53 bits, which a double holds exactly; the division brings
            // them to 0..1 and the rest to -1..1, with 1 itself left out.
            double white = static_cast<double>((state * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0 * 2 - 1;
            last += smooth * (white - last);
            return last;
        });
    }

    // Reads a capital letter, an optional # or b, and one octave digit from 0 to 8; anything else
    // gives nullopt and melody() words the error.
    static std::optional<double> noteHz(std::string_view n) {
        // Semitones above the C of the same octave, listed from A because the letter minus 'A' is
        // the index.
        static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        if (n.size() < 2 || n[0] < 'A' || n[0] > 'G') return std::nullopt;
        int semi = semis[n[0] - 'A'];
        std::size_t i = 1;
        if (n[i] == '#') ++semi, ++i;
        else if (n[i] == 'b') --semi, ++i;
        // The length test comes first: for \"C#\" i is already 2, past the end, and n[i] must not
        // be read. It also refuses \"C10\".
        if (i + 1 != n.size() || n[i] < '0' || n[i] > '8') return std::nullopt;
        // A4 gives 12 * 5 + 9 = 69, hence 440 Hz, and C4 gives 60. An accidental may cross the
        // octave: Cb4 is 59, the same as B3.
        int midi = 12 * (n[i] - '0' + 1) + semi;
        return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    }

    void melody(const json& v, std::vector<double>& out, std::size_t start) {
        double beat = 0.25;
        if (v.contains("beat")) at("beat", [&] { beat = seconds(v["beat"]); });
        Shape s = shape(v, 0.5);
        at("melody", [&] {
            if (!v["melody"].is_string()) fail("expected notes like \"C4 E4 G4:2 R\", got " + kindOf(v["melody"]));
            std::istringstream words(v["melody"].get<std::string>());
            std::string word;
            std::size_t pos = start;
            int index = 0;
            while (words >> word) {
                ++index;
                std::string note = word;
                double beats = 1;
                if (auto colon = word.find(':'); colon != std::string::npos) {
                    note = word.substr(0, colon);
                    char* end = nullptr;
                    std::string num = word.substr(colon + 1);
                    beats = std::strtod(num.c_str(), &end);
                    // `*end` must be the terminator, so \"2x\" is refused instead of being read as
                    // 2; the negated comparison refuses \"nan\".
                    if (num.empty() || *end != '\0' || !(beats > 0))
                        fail("note " + std::to_string(index) + " \"" + word + "\": a length after ':' is a number of beats above 0");
                }
                std::size_t n = count(beat * beats);
                // A rest places nothing and spends no budget; it only moves `pos` on.
                if (note != "R") {
                    auto hz = noteHz(note);
                    if (!hz) fail("note " + std::to_string(index) + " \"" + word + "\" is not a note like C4, F#3, Bb5 or R");
                    double step = *hz / rate_;
                    place(out, pos, n, s, [&](std::size_t i) { return waveAt(s.wave, step * static_cast<double>(i)); });
                }
                pos += n;
                // place() checks the length of sounded notes only, so this is what limits a run of
                // rests.
                checkLength(pos);
            }
            if (index == 0) fail("a melody needs at least one note");
            // place() grows the buffer just to the end of the last sounded note; this keeps rests
            // at the end as silence, so a following part of a sequence starts after them.
            if (pos > out.size()) out.resize(pos, 0.0);
        });
    }

    void parts(const json& v, const char* key, std::vector<double>& out, std::size_t start, bool inSequence) {
        Shape s = shape(v, 1.0);
        // Children go into a separate buffer so that the volume and fades of the group apply to
        // their sum, not to each child.
        std::vector<double> own;
        at(key, [&] {
            const json& list = v[key];
            if (!list.is_array() || list.empty()) fail("expected a non-empty array of definitions, got " + kindOf(list));
            std::size_t pos = 0;
            for (std::size_t i = 0; i < list.size(); ++i) {
                at(i, [&] {
                    std::size_t offset = 0;
                    if (list[i].is_object() && list[i].contains("at"))
                        at("at", [&] {
                            double a = number(list[i]["at"]);
                            // count() does not refuse negative values, so this check must come
                            // before it.
                            if (a < 0 || a > kMaxSeconds) fail("\"at\" is 0 to 300 seconds");
                            offset = count(a);
                        });
                    // In a mix each part starts at its own offset from 0. In a sequence it starts
                    // after the part before: with a first part of 4410 samples and \"at\" 0.1 at
                    // 22050, the second begins at 4410 + 2205 = 6615.
                    node(list[i], own, (inSequence ? pos : 0) + offset, false);
                    if (inSequence) pos = own.size();
                });
            }
        });
        place(out, start, own.size(), s, [&](std::size_t i) { return own[i]; });
    }

    void mix(const json& v, std::vector<double>& out, std::size_t start) { parts(v, "mix", out, start, false); }
    void sequence(const json& v, std::vector<double>& out, std::size_t start) { parts(v, "sequence", out, start, true); }

    double rate_ = 22050;
};

}  // namespace

// Each call makes a fresh Synth, so neither a \"rate\" nor the budget spent carries over from one
// definition to the next.
std::shared_ptr<AudioClip> synthesize(const json& definition, const std::string& file, const std::string& pointer) {
    Synth synth(file, pointer);
    return synth.render(definition);
}

}  // namespace engine
