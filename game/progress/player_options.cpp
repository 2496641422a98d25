// Reading, storing and applying the player's options.
#include "game/progress/player_options.h"

#include <algorithm>
#include <array>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/render_world.h"
#include "engine/store/store.h"

namespace player_options {

namespace {

// Keeps each option as a stored integer with its limits and defaults, looked up in one table by
// the enum's value. Reads go to the store each time and replace an out-of-range value with the
// platform's default, while writes are clamped, flushed and then applied by reading them back.
struct Range {
    std::string_view key;
    int min, max, fallback, phoneFallback;
};

// Rows must stay in the order of Option, since rangeOf indexes by the enumerator's number.
constexpr std::array<Range, 5> kRanges = {{{"musicVolume", 0, 100, 100, 100},
                                           {"effectsVolume", 0, 100, 100, 100},
                                           {"feedback", 0, 1, 1, 1},
                                           {"graphicsQuality", 0, 1, 1, 0},
                                           {"showFrameRate", 0, 1, 0, 0}}};

const Range& rangeOf(Option o) { return kRanges[static_cast<std::size_t>(o)]; }

bool onPhone(engine::Engine& e) { return e.config().platform == "android"; }

}  // namespace

std::string_view key(Option o) { return rangeOf(o).key; }

// A bad value gives the default, not the nearest limit: a stored volume of -5 reads as 100.
int get(engine::Engine& e, Option o) {
    const Range& r = rangeOf(o);
    int fallback = onPhone(e) ? r.phoneFallback : r.fallback;
    int v = e.store().getInt(r.key, fallback);
    if (v >= r.min && v <= r.max) return v;
    e.log().print("options: stored {} = {} is not in {}..{}: using {}", r.key, v, r.min, r.max, fallback);
    return fallback;
}

// The value is stored before apply runs, because apply takes no value and reads the store. A
// volume of 150 is stored as 100.
void set(engine::Engine& e, Option o, int value) {
    const Range& r = rangeOf(o);
    e.store().setInt(r.key, std::clamp(value, r.min, r.max));
    e.store().flush();
    apply(e);
}

// Volumes are stored as percentages and passed on as fractions, so 50 becomes 0.5.
void apply(engine::Engine& e) {
    engine::Audio::of(e).setVolumes(static_cast<float>(get(e, Option::MusicVolume)) / 100,
                                    static_cast<float>(get(e, Option::EffectsVolume)) / 100);
    engine::RenderWorld::of(e).showFrameRate = get(e, Option::ShowFrameRate) == 1;
}

void vibrate(engine::Engine& e, float strength, double seconds) {
    if (get(e, Option::Feedback) != 1) return;
    engine::Input::of(e).rumble(strength, seconds);
}

}  // namespace player_options
