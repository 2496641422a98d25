// The replay reader on arbitrary bytes, with a strict round trip: whatever it accepts,
// the recorder writes, and the written file reads back as the same events (times to the
// recorder's microsecond) and writes out again byte for byte.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/input/replay.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_common.h"

namespace {

// Parses the fuzzer's bytes as a replay, writes the events out, reads them back and aborts with a
// line on stderr at the first difference. Input refused with a DataError ends the run quietly, but
// the same error on the recorder's own output is a failure. The events are compared field by field
// first, then a second recording is compared as text.
[[noreturn]] void mismatch(std::size_t i, const char* what) {
    std::fprintf(stderr, "replay round trip: event %zu: %s differs\n", i, what);
    std::abort();
}

void compare(const std::vector<engine::InputEvent>& a, const std::vector<engine::InputEvent>& b) {
    if (a.size() != b.size()) mismatch(0, "the number of events");
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto &x = a[i], &y = b[i];
        if (x.kind != y.kind) mismatch(i, "kind");
        if (x.frame != y.frame) mismatch(i, "frame");
        // Times are compared only for events without a frame. The tolerance grows with the time:
        // 1e-6 up to t = 1, 1e-4 at t = 100. The negated <= also makes a NaN difference count as a
        // mismatch.
        if (!x.frame && !(std::fabs(x.t - y.t) <= 1e-6 * std::max(1.0, std::fabs(x.t)))) mismatch(i, "t");
        if (x.key != y.key || x.down != y.down) mismatch(i, "key or held state");
        if (x.name != y.name) mismatch(i, "name");
        if (x.value != y.value) mismatch(i, "value");
        if (x.pixel.x != y.pixel.x || x.pixel.y != y.pixel.y) mismatch(i, "pixel");
        if (x.kind == engine::InputEvent::Kind::Touch && (x.phase != y.phase || x.pointer != y.pointer))
            mismatch(i, "touch phase or finger");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<engine::InputEvent> events;
    try {
        events = engine::parseReplay(engine::parseJsonText(fuzz::text(data, size), "fuzz.json"), "fuzz.json");
    } catch (const engine::DataError&) {
        return 0;
    }
    const std::string written = engine::replayJson(events).dump(2);
    std::vector<engine::InputEvent> again;
    try {
        again = engine::parseReplay(engine::parseJsonText(written, "recorded.json"), "recorded.json");
    } catch (const engine::DataError& e) {
        std::fprintf(stderr, "replay round trip: the recording does not read back: %s\n", e.what());
        std::abort();
    }
    compare(events, again);
    const std::string rewritten = engine::replayJson(again).dump(2);
    // Starts from the events already read back once, since the first writing may have rounded
    // their times. A DataError here is not caught, so it too ends the run as a failure.
    if (engine::replayJson(engine::parseReplay(engine::parseJsonText(rewritten, "r2.json"), "r2.json")).dump(2) !=
        rewritten)
        mismatch(0, "the second recording");
    return 0;
}
