// On-screen controls feed the input layer while held: several fingers at once, sticks
// clamped to their radius, and a control switched off lets go.
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/on_screen_controls.h"
#include "ui_fixture.h"

namespace {

using Phase = engine::InputEvent::Phase;

// No anchors are given, so each pos counts from the canvas centre, (640, 360), with y growing
// upwards: Gas at (400, -200) is touched at 640 + 400 = 1040 and 360 - 200 = 160. The two
// Horizontal pads differ only in place and in the sign of their value.
const char* kPads = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Gas", "rect": { "pos": [400, -200], "size": [100, 100] },
      "components": [ { "type": "OnScreenAxis", "axis": "Forward" } ] },
    { "name": "Left", "rect": { "pos": [-500, -200], "size": [100, 100] },
      "components": [ { "type": "OnScreenAxis", "axis": "Horizontal", "value": -1 } ] },
    { "name": "Right", "rect": { "pos": [-380, -200], "size": [100, 100] },
      "components": [ { "type": "OnScreenAxis", "axis": "Horizontal", "value": 1 } ] },
    { "name": "Fire", "rect": { "pos": [550, -200], "size": [100, 100] },
      "components": [ { "type": "OnScreenButton", "button": "Jump" } ] },
    { "name": "Stick", "rect": { "pos": [0, 0], "size": [200, 200] },
      "components": [ { "type": "OnScreenStick", "radius": 50 } ] }
  ] }
])";
// Centres: Gas (1040, 160), Left (140, 160), Right (260, 160), Fire (1190, 160), Stick (640, 360).

TEST(OnScreenControls, HeldControlsFeedVirtualAxesAndButtons) {
    uitest::Rig rig(kPads);
    // The last argument identifies the finger. Each control is held by its own one, so they can be
    // let go in any order.
    rig.touch(Phase::Down, {1040, 160}, 0);
    rig.touch(Phase::Down, {1190, 160}, 1);
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Forward"), 1);
    EXPECT_TRUE(rig.input->virtualButton("Jump"));
    rig.touch(Phase::Down, {140, 160}, 2);
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Horizontal"), -1);
    rig.touch(Phase::Down, {260, 160}, 3);
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Horizontal"), 0);  // both steering buttons held
    rig.touch(Phase::Up, {140, 160}, 2);
    // Letting go of Left leaves Right's +1. The 0 before it was the sum of -1 and +1, not a
    // cancelled press.
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Horizontal"), 1);
    rig.touch(Phase::Up, {1190, 160}, 1);
    EXPECT_FALSE(rig.input->virtualButton("Jump"));
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Forward"), 1);  // the gas finger is still down
    // The finger's number decides which control is let go, not the point, which is far outside Gas
    // here.
    rig.touch(Phase::Up, {0, 0}, 0);  // released anywhere
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Forward"), 0);
}

TEST(OnScreenControls, StickDeflectionIsClampedToItsRadius) {
    uitest::Rig rig(kPads);
    // 25 to the right of the centre at x = 640, over a radius of 50, gives 0.5.
    rig.touch(Phase::Down, {665, 360});
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Vertical"), 0);
    rig.touch(Phase::Move, {640, 160});  // 200 below the centre: full deflection down
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Vertical"), -1);
    // The knob is held to the radius as well: the finger is 200 away but the offset stops at 50.
    EXPECT_EQ(rig.get<engine::OnScreenStick>("/Canvas/Stick").knobOffset(), (engine::Vec2{0, -50}));
    rig.touch(Phase::Up, {640, 160});
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Vertical"), 0);
    EXPECT_EQ(rig.get<engine::OnScreenStick>("/Canvas/Stick").knobOffset(), (engine::Vec2{0, 0}));
}

TEST(OnScreenControls, HidingAHeldControlLetsGo) {
    uitest::Rig rig(kPads);
    rig.touch(Phase::Down, {1190, 160});
    // This has to hold first, or the false expected below would prove nothing.
    ASSERT_TRUE(rig.input->virtualButton("Jump"));
    // No frame runs before the next check, so the button must read as released straight after the
    // switch.
    rig.at("/Canvas/Fire").setActive(false);
    EXPECT_FALSE(rig.input->virtualButton("Jump"));
    rig.touch(Phase::Up, {1190, 160});  // the late release changes nothing
    EXPECT_FALSE(rig.input->virtualButton("Jump"));
}

TEST(OnScreenControls, ReplayAxisAndWidgetsAddUp) {
    uitest::Rig rig(kPads);
    // An axis event belongs to no finger and keeps its value while a widget is held: 0.5 from the
    // event and -1 from Left make -0.5.
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Axis;
    e.name = "Horizontal";
    e.value = 0.5f;
    rig.send(e);
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Horizontal"), 0.5f);
    rig.touch(Phase::Down, {140, 160});
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Horizontal"), -0.5f);
}

}  // namespace

namespace {

TEST(OnScreenControls, AHeldControlLetsGoWhenItsGroupStopsTakingTouches) {
    // Gas has no pos, so it sits on the canvas centre and is touched at (640, 360).
    uitest::Rig rig(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Controls", "components": [ { "type": "CanvasGroup" } ], "children": [
          { "name": "Gas", "rect": { "size": [100, 100] }, "components": [ { "type": "OnScreenAxis", "axis": "Forward" } ] } ] } ] }
    ])");
    rig.touch(Phase::Down, {640, 360});
    ASSERT_FLOAT_EQ(rig.input->virtualAxis("Forward"), 1);
    auto& group = rig.get<engine::CanvasGroup>("/Canvas/Controls");
    group.alpha = 0;  // hidden but still taking touches: the finger keeps it
    rig.engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Forward"), 1);
    group.blocksRaycasts = false;  // the controls are switched off for a cut-scene
    // The group's fields are plain members, so a frame is run after each change before the axis is
    // read.
    rig.engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Forward"), 0);
    EXPECT_FALSE(rig.get<engine::OnScreenAxis>("/Canvas/Controls/Gas").held());
    // The old finger is lifted before the group takes touches again, so the next Down is a new
    // press and not the rest of the old one.
    rig.touch(Phase::Up, {640, 360});
    group.blocksRaycasts = true;
    rig.touch(Phase::Down, {640, 360});
    EXPECT_FLOAT_EQ(rig.input->virtualAxis("Forward"), 1);
}

}  // namespace
