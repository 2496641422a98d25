// Touch and controller events in replay files: read, written back, and refused with a
// message naming the event and the key.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/input/replay.h"

namespace {

using engine::InputEvent;
using nlohmann::json;

// Covers each shape of touch and pad event, then sends the parsed events through replayJson and
// back through parseReplay, so the writer is judged by what the reader makes of its output and not
// by fixed text.
TEST(ReplayEvents, TouchAndPadEventsReadAndWriteBack) {
    json doc = json::parse(R"([
        { "t": 0.5, "touch": [100, 50], "phase": "down", "id": 2 },
        { "t": 0.6, "touch": [120, 50], "phase": "move", "id": 2 },
        { "t": 0.7, "touch": [120, 50], "phase": "up" },
        { "t": 1.0, "pad": "LeftY", "value": -0.5 },
        { "frame": 90, "pad": "A", "held": true }
    ])");
    auto events = engine::parseReplay(doc, "r.json");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Touch);
    EXPECT_EQ(events[0].pointer, 2);
    EXPECT_EQ(events[1].phase, InputEvent::Phase::Move);
    // The third event has no "id", and a touch without one belongs to pointer 0.
    EXPECT_EQ(events[2].pointer, 0);
    EXPECT_EQ(events[2].phase, InputEvent::Phase::Up);
    EXPECT_EQ(events[0].pixel, (engine::Vec2{100, 50}));
    EXPECT_EQ(events[3].kind, InputEvent::Kind::Pad);
    EXPECT_FLOAT_EQ(events[3].value, -0.5f);
    // A button's "held" lands in down, while a stick's "value" lands in value. This event is also
    // timed by "frame" where the others use "t".
    EXPECT_TRUE(events[4].down);

    auto again = engine::parseReplay(engine::replayJson(events), "written");
    ASSERT_EQ(again.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(again[i].kind, events[i].kind);
        EXPECT_EQ(again[i].pointer, events[i].pointer);
        EXPECT_EQ(again[i].phase, events[i].phase);
        EXPECT_EQ(again[i].name, events[i].name);
        EXPECT_EQ(again[i].down, events[i].down);
    }
}

// Every row holds one event and a part of the message it must cause: the file name, the path to
// the fault, then the complaint. A bad value is reported at its key, as /0/phase, but a missing
// key at the event itself, as /0.
TEST(ReplayEvents, BadTouchAndPadEventsNameWhereAndWhat) {
    struct Case {
        const char* event;
        const char* message;
    };
    // The pad's name decides which key belongs to it: "A" needs "held" even when "value" is given,
    // and "LeftX" refuses "held".
    const Case cases[] = {
        {R"({ "t": 1, "touch": [1, 2], "phase": "hover" })", "r.json: /0/phase: expected \"down\", \"move\" or \"up\""},
        {R"({ "t": 1, "touch": [1], "phase": "down" })", "r.json: /0/touch: expected [x, y] in pixels"},
        {R"({ "t": 1, "touch": [1, 2] })", "r.json: /0: missing \"phase\""},
        {R"({ "t": 1, "touch": [1, 2], "phase": "up", "id": -1 })", "r.json: /0/id: expected a finger number"},
        {R"({ "t": 1, "pad": "Turbo", "value": 1 })", "r.json: /0/pad: unknown controller input \"Turbo\""},
        {R"({ "t": 1, "pad": "A", "value": 1 })", "r.json: /0: missing \"held\""},
        {R"({ "t": 1, "pad": "LeftX", "value": 1, "held": true })", "r.json: /0/held: unknown key"},
        // Beyond float range: kept as a float it would be infinite and record as null.
        {R"({ "t": 1, "axis": "Forward", "value": 1e39 })", "r.json: /0/value: a number from -3.4e38 to 3.4e38"},
        {R"({ "t": 1e300, "axis": "Forward", "value": 1 })", "r.json: /0/t: a number from -3.4e38 to 3.4e38"},
        {R"({ "t": 1, "tap": [1e39, 0] })", "r.json: /0/tap: expected [x, y] in pixels"},
        {R"({ "t": 1, "pad": "LeftX", "value": -1e300 })", "r.json: /0/value: a number from -3.4e38 to 3.4e38"},
    };
    for (const Case& c : cases) {
        // The reader takes a list of events, so the single event is wrapped in an array; that is
        // where the /0 in the messages comes from.
        json doc = json::array({json::parse(c.event)});
        try {
            (void)engine::parseReplay(doc, "r.json");
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "accepted " << c.event;
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The recorder never writes a value that JSON cannot hold, so every recording reads back.
TEST(ReplayEvents, RecordingOfNonFiniteValuesReadsBack) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<engine::InputEvent> events(3);
    events[0].kind = engine::InputEvent::Kind::Axis, events[0].name = "Forward", events[0].value = inf;
    events[1].kind = engine::InputEvent::Kind::Slider, events[1].name = "/S", events[1].value = std::nanf("");
    events[2].kind = engine::InputEvent::Kind::Tap, events[2].pixel = {-inf, 3};
    // The check goes through text on purpose: nlohmann holds infinity and NaN in memory and only
    // turns them into null when dumping.
    const std::string written = engine::replayJson(events).dump();
    EXPECT_EQ(written.find("null"), std::string::npos) << written;
    auto again = engine::parseReplay(json::parse(written), "rec.json");
    ASSERT_EQ(again.size(), 3u);
    // Infinity comes back as the largest float, which is still inside the range the reader
    // accepts. NaN has no nearest number and comes back as 0, and the finite y beside the infinite
    // x is untouched.
    EXPECT_EQ(again[0].value, std::numeric_limits<float>::max());
    EXPECT_EQ(again[1].value, 0.0f);
    EXPECT_EQ(again[2].pixel.x, -std::numeric_limits<float>::max());
    EXPECT_EQ(again[2].pixel.y, 3.0f);
}

}  // namespace
