// Engine axes, the desktop mapping, sources of the on-screen layer, Back and the pad.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/axis_smoothing.h"
#include "engine/input/input.h"

namespace {

using engine::InputEvent;
using engine::Key;

constexpr double kFrame = 1.0 / 60.0;

InputEvent keyEvent(Key k, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = k;
    e.down = down;
    return e;
}

// Sticks and triggers carry their position in value; buttons use held, which travels in the same
// field as a key's down.
InputEvent padEvent(std::string name, float value, bool held = false) {
    InputEvent e;
    e.kind = InputEvent::Kind::Pad;
    e.name = std::move(name);
    e.value = value;
    e.down = held;
    return e;
}

struct Rig {
    explicit Rig(std::string platform = "linux") : engine(config(std::move(platform))) {
        // The engine takes ownership of the Input and the rig keeps only a pointer to it, which is
        // good for as long as the engine member lives.
        input = &engine.addSystem(std::make_unique<engine::Input>(engine));
    }
    // Static because it runs in the member initializer list, before the engine it configures
    // exists.
    static engine::EngineConfig config(std::string platform) {
        engine::EngineConfig c;
        c.logToStderr = false;
        c.platform = std::move(platform);
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Runs one frame after the event, so the caller sees that frame's press or release edge, and
    // each call also advances axis smoothing by 1/60 s.
    void press(Key k, bool down) {
        input->push(keyEvent(k, down));
        engine.frame(kFrame);
    }
    engine::Engine engine;
    engine::Input* input;
};

TEST(AxisSmoothing, MovesAtThreeUnitsASecondAndSnapsOnReversal) {
    struct Case {
        float current, target, dt, expected;
    };
    // All rows use 0.1 s, which allows 0.3 of travel. From 0.8 towards -1 the result is 0 - 0.3 =
    // -0.3; without the snap it would be 0.5.
    const Case cases[] = {
        {0, 1, 0.1f, 0.3f},     // rising
        {0.9f, 1, 0.1f, 1},     // never past the target
        {1, 0, 0.1f, 0.7f},     // falling back once released
        {0.1f, 0, 0.1f, 0},     // and stopping at 0
        {0.8f, -1, 0.1f, -0.3f},  // reversed: snap to 0, then move
        {-0.5f, 1, 0.1f, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::smoothAxis(c.current, c.target, c.dt), c.expected, 1e-5)
            << c.current << " -> " << c.target;
}

TEST(EngineAxes, KeysAreSmoothedWhileRawFollowsAtOnce) {
    Rig r;
    r.press(Key::D, true);
    EXPECT_FLOAT_EQ(r.input->axisRaw("Horizontal"), 1);
    // One frame at three units a second is 3/60 = 0.05, while the raw axis is already at 1.
    EXPECT_NEAR(r.input->axis("Horizontal"), 3 * kFrame, 1e-5);
    r.frames(29);  // half a second held: 1.5 units of travel, capped at 1
    EXPECT_FLOAT_EQ(r.input->axis("Horizontal"), 1);
    r.press(Key::D, false);
    r.press(Key::Left, true);  // the other way: snaps through 0
    EXPECT_FLOAT_EQ(r.input->axisRaw("Horizontal"), -1);
    // The release took a frame, leaving the axis near 0.95. The opposite key then drops that to 0
    // and moves one frame's 0.05 the other way.
    EXPECT_NEAR(r.input->axis("Horizontal"), -3 * kFrame, 1e-5);
    EXPECT_FLOAT_EQ(r.input->axis("Vertical"), 0);
    EXPECT_FLOAT_EQ(r.input->axis("Jump"), 0);  // not an engine axis
}

TEST(EngineAxes, OppositeKeysCancel) {
    Rig r;
    // Both events are pushed before any frame runs, so neither key gets a frame alone in which the
    // smoothed axis could start to move.
    r.input->push(keyEvent(Key::W, true));
    r.input->push(keyEvent(Key::Down, true));
    r.frames(5);
    EXPECT_FLOAT_EQ(r.input->axisRaw("Vertical"), 0);
    EXPECT_FLOAT_EQ(r.input->axis("Vertical"), 0);
}

TEST(DesktopMapping, KeysFeedTheVirtualAxesAndButtons) {
    Rig r;
    r.press(Key::W, true);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Forward"), 1);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Vertical"), 1);
    r.press(Key::A, true);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Left"), 1);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Horizontal"), -1);
    r.press(Key::D, true);
    // A is still held, so the signed axis is 1 - 1 = 0, while Left and Right each keep their own
    // value of 1.
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Right"), 1);
    r.press(Key::Space, true);
    EXPECT_TRUE(r.input->virtualButton("Jump"));
    EXPECT_TRUE(r.input->virtualButtonDown("Jump"));
    // One more frame with the key still held ends the press edge but not the button itself.
    r.frames(1);
    EXPECT_TRUE(r.input->virtualButton("Jump"));
    EXPECT_FALSE(r.input->virtualButtonDown("Jump"));
    r.press(Key::Space, false);
    EXPECT_FALSE(r.input->virtualButton("Jump"));
    EXPECT_TRUE(r.input->virtualButtonUp("Jump"));
    r.press(Key::W, false);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Forward"), 0);
}

TEST(VirtualLayer, SourcesAddToTheDirectValueAndLetGo) {
    Rig r;
    r.input->setVirtualAxis("Forward", 0.5f);  // as a replay's axis event
    auto pedal = r.input->newSource(), other = r.input->newSource();
    EXPECT_NE(pedal, other);
    r.input->setSourceAxis(pedal, "Forward", 0.25f);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Forward"), 0.75f);
    r.input->setSourceAxis(other, "Forward", 1);
    // The unclamped sum is 0.5 + 0.25 + 1 = 1.75.
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Forward"), 1);  // clamped
    r.input->releaseSource(other);
    r.input->releaseSource(pedal);
    // The exact 0.5 comes back only if each source's share is kept apart. Subtracting the shares
    // from the clamped 1 would give -0.25.
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Forward"), 0.5f);

    r.input->setSourceButton(pedal, "Jump", true);
    r.input->setSourceButton(other, "Jump", true);
    // No frame has run since the button was set: in this layer the press edge is visible at once.
    EXPECT_TRUE(r.input->virtualButtonDown("Jump"));
    r.input->releaseSource(pedal);
    EXPECT_TRUE(r.input->virtualButton("Jump"));  // the other finger still holds it
    r.input->releaseSource(other);
    EXPECT_FALSE(r.input->virtualButton("Jump"));
}

TEST(BackKey, EscapeIsBackOnlyOnAndroid) {
    for (const char* platform : {"linux", "android"}) {
        Rig r(platform);
        r.press(Key::Escape, true);
        bool android = std::string(platform) == "android";
        // Escape is still reported as itself on both platforms; on Android the one press sets Back
        // in addition.
        EXPECT_TRUE(r.input->key(Key::Escape)) << platform;
        EXPECT_EQ(r.input->key(Key::Back), android) << platform;
        EXPECT_EQ(r.input->keyDown(Key::Back), android) << platform;
    }
}

TEST(Pad, StickFeedsBothLayersOutsideTheDeadZone) {
    Rig r;
    // 0.1 lies inside the dead zone and reads as exactly 0 in both layers.
    r.input->push(padEvent("LeftX", 0.1f));
    r.frames(1);
    EXPECT_FLOAT_EQ(r.input->axis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Horizontal"), 0);
    r.input->push(padEvent("LeftX", -0.6f));
    r.input->push(padEvent("RightTrigger", 0.8f));
    r.input->push(padEvent("A", 0, true));
    r.frames(1);
    // Outside the dead zone the value passes through unchanged, not rescaled from the zone's edge.
    // The directional axes hold magnitudes, so -0.6 becomes 0.6 on Left and nothing on Right.
    EXPECT_FLOAT_EQ(r.input->axis("Horizontal"), -0.6f);  // analogue: no smoothing
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Horizontal"), -0.6f);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Left"), 0.6f);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Right"), 0);
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Forward"), 0.8f);
    EXPECT_TRUE(r.input->virtualButtonDown("Jump"));
    r.input->push(padEvent("LeftX", 0));
    r.frames(1);
    EXPECT_FLOAT_EQ(r.input->axis("Horizontal"), 0);  // a released stick centres at once
    EXPECT_FLOAT_EQ(r.input->virtualAxis("Left"), 0);
}

TEST(Input, WithoutAnEngineSmoothsAtASixtiethASecond) {
    engine::Input input;
    input.push(keyEvent(Key::Up, true));
    // With no engine to drive it the frame is begun by hand, and there is no frame time to read,
    // so smoothing falls back to 1/60 s: one step of 0.05.
    input.frameBegin();
    EXPECT_NEAR(input.axis("Vertical"), 3 * kFrame, 1e-5);
    EXPECT_FALSE(input.escapeIsBack());
}

}  // namespace

namespace {

// What a caller asks of the motors and what the runner is handed: strength kept to 0..1,
// a buzz never longer than two seconds, empty asks dropped.
TEST(Rumble, AsksAreKeptInRangeAndTakenOnce) {
    struct Case {
        float strength;
        double seconds;
        bool kept;
        float wantStrength;
        double wantSeconds;
    };
    const Case cases[] = {{0.5f, 0.2, true, 0.5f, 0.2},  {3.0f, 0.2, true, 1.0f, 0.2}, {0.5f, 60, true, 0.5f, 2.0},
                          {0.0f, 0.2, false, 0, 0},       {-1.0f, 0.2, false, 0, 0},    {0.5f, 0, false, 0, 0},
                          {0.5f, -1, false, 0, 0}};
    for (const Case& c : cases) {
        // A new Input for each row, since asks add up inside one until they are taken.
        engine::Input input;
        input.rumble(c.strength, c.seconds);
        auto r = input.takeRumble();
        ASSERT_EQ(r.has_value(), c.kept) << c.strength << " " << c.seconds;
        // The dropped rows end here; there is no value to read from an empty optional.
        if (!r) continue;
        EXPECT_FLOAT_EQ(r->strength, c.wantStrength);
        EXPECT_DOUBLE_EQ(r->seconds, c.wantSeconds);
        // Taking clears the request, so the same buzz is not handed out twice.
        EXPECT_FALSE(input.takeRumble().has_value());
    }
    engine::Input input;
    // Two asks before a take merge field by field: the larger strength, 0.8, comes from the second
    // and the longer time, 1.0, from the first, so the result equals neither.
    input.rumble(0.3f, 1.0);
    input.rumble(0.8f, 0.1);
    auto r = input.takeRumble();
    EXPECT_FLOAT_EQ(r->strength, 0.8f) << "the strongest ask";
    EXPECT_DOUBLE_EQ(r->seconds, 1.0) << "and the longest";
}

}  // namespace
