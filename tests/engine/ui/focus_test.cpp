// Keyboard and controller focus: it moves between the buttons a tap could reach, presses
// the focused one, finds Back, steps sliders, stays inside a panel over the screen, and
// leaves the arrows to the game while on-screen controls are in play.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace {

using engine::InputEvent;

// Canvas centre (640, 360). A row of three buttons, a fourth below the middle one, a
// volume slider at the bottom, and a hidden panel that covers everything when shown.
const char* kMenu = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Left", "rect": { "pos": [-300, 100], "size": [160, 80] }, "components": [
      { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 1 } ] } ] },
    { "name": "Middle", "rect": { "pos": [0, 100], "size": [160, 80] }, "components": [
      { "type": "Image" }, { "type": "Button", "focusFirst": true,
        "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 2 } ] } ] },
    { "name": "Right", "rect": { "pos": [300, 110], "size": [160, 80] }, "components": [
      { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 3 } ] } ] },
    { "name": "Back", "rect": { "pos": [20, -60], "size": [160, 80] }, "components": [
      { "type": "Image" }, { "type": "Button", "back": true,
        "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 4 } ] } ] },
    { "name": "Volume", "rect": { "pos": [0, -220], "size": [400, 40] }, "components": [
      { "type": "Image" }, { "type": "Slider", "value": 0.5, "onValueChanged": [ { "target": "/Probe", "call": "Probe.Take" } ] } ] },
    { "name": "Panel", "active": false, "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
      "components": [ { "type": "Image" } ], "children": [
      { "name": "Close", "rect": { "pos": [0, 0], "size": [200, 80] }, "components": [
        { "type": "Image" }, { "type": "Button", "back": true,
          "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 5 },
                       { "target": "/Canvas/Panel", "call": "GameObject.SetActive", "arg": false } ] } ] } ] }
  ] },
  { "name": "Probe", "components": [ { "type": "Probe" } ] }
])";

// A rig that taps keys and controller buttons and reads back what they did. It loads the menu
// above unless a test brings its own objects, which need a /Probe for pings() to work.
struct Keys : uitest::Rig {
    explicit Keys(const char* objects = kMenu) : Rig(objects) {}
    void key(engine::Key k) {
        // One event is sent twice, down and then up, so a key is never left held between steps.
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.key = k;
        e.down = true;
        send(e);
        e.down = false;
        send(e);
    }
    void pad(const char* button) {
        InputEvent e;
        e.kind = InputEvent::Kind::Pad;
        // Controller buttons are told apart by name, such as "A" or "DPadRight", where keys use an
        // enum.
        e.name = button;
        e.down = true;
        send(e);
        e.down = false;
        send(e);
    }
    [[nodiscard]] std::string focused() const {
        // No focus becomes a text of its own, so tests can compare it like any path and never
        // follow a null widget.
        return ui->focused() ? ui->focused()->gameObject().path() : std::string("(none)");
    }
    // The clicks so far, in order and never cleared between presses. Each button passes its own
    // number, so the list tells which one was pressed: 2 is Middle, 4 is Back and 5 is the panel's
    // Close.
    std::vector<int>& pings() { return get<uitest::Probe>("/Probe").ints; }
};

TEST(Focus, TheFirstKeyShowsTheFocusThenArrowsMoveItAndReturnPresses) {
    Keys k;
    EXPECT_FALSE(k.ui->focusShown());
    // Down is spent on showing the focus: it lands on Middle, which has focusFirst, and not on
    // Back below it. Left comes earlier in the objects but lacks the mark.
    k.key(engine::Key::Down);
    EXPECT_EQ(k.focused(), "/Canvas/Middle") << "the screen's first button, shown before anything moves";
    EXPECT_TRUE(k.ui->focusShown());
    EXPECT_TRUE(k.pings().empty());
    struct Step {
        engine::Key key;
        const char* lands;
    };
    // The second Right finds nothing further and stays put. Right sits 10 higher than Middle and
    // still counts as its neighbour in the row. Down from Left goes to Back at y = -60 before
    // Volume at -220, and Up from Back, at x = 20, picks Middle at x = 0 over the buttons 300 to
    // either side.
    const Step steps[] = {{engine::Key::Right, "/Canvas/Right"}, {engine::Key::Right, "/Canvas/Right"},
                          {engine::Key::Left, "/Canvas/Middle"}, {engine::Key::Left, "/Canvas/Left"},
                          {engine::Key::Down, "/Canvas/Back"},   {engine::Key::Down, "/Canvas/Volume"},
                          {engine::Key::Up, "/Canvas/Back"},     {engine::Key::Up, "/Canvas/Middle"}};
    for (const Step& s : steps) {
        k.key(s.key);
        EXPECT_EQ(k.focused(), s.lands) << engine::keyName(s.key);
    }
    // Return, Space and the controller's A each press the focused button once, hence three 2s.
    k.key(engine::Key::Return);
    k.key(engine::Key::Space);
    k.pad("A");
    EXPECT_EQ(k.pings(), (std::vector<int>{2, 2, 2}));
}

// A screen that came up by itself: Return (or the controller's A) presses its default
// button at once; Space and the arrows only show the focus; without a default button the
// first Return only shows the focus, and the next presses.
struct FirstKey {
    // This becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    bool panel;           // the default-less panel over the screen
    bool touchFirst;      // a touch beforehand (the frame was shown, then hidden)
    bool pad;             // the controller's A instead of the key
    // Ignored when pad is set; the PadA row still has to fill it in.
    engine::Key key;
    // Both lists hold all the clicks up to that point, so {2}, {2, 2} means one click for each
    // press.
    std::vector<int> afterOne, afterTwo;
};

class FirstPress : public ::testing::TestWithParam<FirstKey> {};

TEST_P(FirstPress, PressesTheDefaultButtonOnlyForReturn) {
    const FirstKey& c = GetParam();
    Keys k;
    if (c.touchFirst) {
        k.key(engine::Key::Down);
        // The corner (20, 20) lies clear of all the buttons, so the touch hides the frame without
        // clicking anything.
        k.touch(InputEvent::Phase::Down, {20, 20});
        k.touch(InputEvent::Phase::Up, {20, 20});
        ASSERT_FALSE(k.ui->focusShown());
    }
    if (c.panel) {
        k.at("/Canvas/Panel").setActive(true);
        // The frame lets the UI take in the panel before the first key arrives.
        k.engine.frame(1.0 / 60);
    }
    auto press = [&] { c.pad ? k.pad("A") : k.key(c.key); };
    press();
    EXPECT_EQ(k.pings(), c.afterOne) << "first";
    EXPECT_TRUE(k.ui->focusShown());
    press();
    EXPECT_EQ(k.pings(), c.afterTwo) << "second";
}

// The panel's Close is marked as back but not as focusFirst, so Return first only shows the focus
// and then clicks 5. Space never presses on its first tap, even where a default button exists.
INSTANTIATE_TEST_SUITE_P(Keys, FirstPress, ::testing::Values(
    FirstKey{"Return", false, false, false, engine::Key::Return, {2}, {2, 2}},
    FirstKey{"PadA", false, false, true, engine::Key::Return, {2}, {2, 2}},
    FirstKey{"ReturnAfterATouch", false, true, false, engine::Key::Return, {2}, {2, 2}},
    FirstKey{"Space", false, false, false, engine::Key::Space, {}, {2}},
    FirstKey{"ReturnOnAPanelWithoutDefault", true, false, false, engine::Key::Return, {}, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Focus, TabWalksTheScreenInOrderAndTheDPadMovesLikeTheArrows) {
    Keys k;
    k.key(engine::Key::Tab);  // shows the focus on Middle
    // Tab follows the order of the objects: Middle, Right, Back, Volume and then Left again. The
    // two taps after Right therefore pass over Back.
    k.key(engine::Key::Tab);
    EXPECT_EQ(k.focused(), "/Canvas/Right");
    k.key(engine::Key::Tab);
    k.key(engine::Key::Tab);
    EXPECT_EQ(k.focused(), "/Canvas/Volume");
    k.key(engine::Key::Tab);
    EXPECT_EQ(k.focused(), "/Canvas/Left") << "round to the first";
    // From Left the controller moves by position, not in Tab's order: right to Middle, then down
    // to Back.
    k.pad("DPadRight");
    EXPECT_EQ(k.focused(), "/Canvas/Middle");
    k.pad("DPadDown");
    EXPECT_EQ(k.focused(), "/Canvas/Back");
}

TEST(Focus, LeftAndRightStepAFocusedSlider) {
    Keys k;
    // Focus is given directly here, so no key is spent on showing it and the first Right already
    // steps the slider.
    k.ui->focus(k.at("/Canvas/Volume").getComponent<engine::Slider>());
    k.key(engine::Key::Right);
    k.key(engine::Key::Right);
    k.key(engine::Key::Left);
    EXPECT_EQ(k.focused(), "/Canvas/Volume");
    // Two steps up and one down from 0.5 give 0.6, so a step is 0.1. The tolerance allows for
    // float rounding over the repeated steps.
    EXPECT_NEAR(k.get<engine::Slider>("/Canvas/Volume").value(), 0.6f, 1e-5);
    // One notification per step, the downward one included.
    ASSERT_EQ(k.get<uitest::Probe>("/Probe").values.size(), 3u);
}

TEST(Focus, APanelOverTheScreenKeepsTheFocusAndEscapePressesItsBack) {
    Keys k;
    k.key(engine::Key::Down);
    k.at("/Canvas/Panel").setActive(true);
    k.engine.frame(1.0 / 60);
    EXPECT_EQ(k.focused(), "/Canvas/Panel/Close") << "the focus follows into the panel";
    // Close is the only button in the panel, so both arrows and Tab have nowhere else to go,
    // although the buttons behind are still active.
    for (engine::Key key : {engine::Key::Up, engine::Key::Left, engine::Key::Tab}) {
        k.key(key);
        EXPECT_EQ(k.focused(), "/Canvas/Panel/Close") << "nothing behind the panel takes it";
    }
    // Two active buttons are marked as back at this moment. Close must win, and its second action
    // then switches the panel off.
    k.key(engine::Key::Escape);
    EXPECT_EQ(k.pings(), (std::vector<int>{5})) << "the panel's back, not the screen's";
    EXPECT_FALSE(k.at("/Canvas/Panel").activeSelf());
    // The frame lets the UI see that the panel has gone before the controller's B looks for a back
    // button again.
    k.engine.frame(1.0 / 60);
    k.pad("B");
    EXPECT_EQ(k.pings(), (std::vector<int>{5, 4})) << "then the screen's";
}

TEST(Focus, ATouchHidesTheFrameAndHiddenButtonsAreNeverFocused) {
    Keys k;
    k.key(engine::Key::Down);
    ASSERT_TRUE(k.ui->focusShown());
    bool ring = false;
    // The flag is or-ed over all items, so the ring may come anywhere in the draw list.
    k.ui->visitDrawList([&](const engine::UiDrawItem& item) { ring = ring || item.focusRing; });
    EXPECT_TRUE(ring) << "the frame is drawn";
    k.touch(InputEvent::Phase::Down, {20, 20});
    k.touch(InputEvent::Phase::Up, {20, 20});
    EXPECT_FALSE(k.ui->focusShown());
    k.at("/Canvas/Middle").setActive(false);
    // The list of focusable widgets is read after a frame, once the UI has had the chance to drop
    // the hidden button.
    k.engine.frame(1.0 / 60);
    for (engine::Widget* w : k.ui->focusables()) EXPECT_NE(w->gameObject().name, "Middle");
}

// In play the arrows drive: with an on-screen control in reach the UI leaves them alone,
// unless the game is paused.
TEST(Focus, ArrowsBelongToTheGameWhileOnScreenControlsArePlayed) {
    // The active OnScreenButton is what sets this screen apart from the menu above and makes it
    // count as in play. Pause is marked as back, so Escape can find it while nothing is focused.
    Keys k(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Pause", "rect": { "pos": [500, 300], "size": [80, 80] }, "components": [
          { "type": "Image" }, { "type": "Button", "back": true, "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 9 } ] } ] },
        { "name": "Go", "rect": { "pos": [400, -200], "size": [160, 160] }, "components": [
          { "type": "OnScreenButton", "button": "Jump" } ] } ] },
      { "name": "Probe", "components": [ { "type": "Probe" } ] }
    ])");
    k.key(engine::Key::Down);
    k.key(engine::Key::Return);
    EXPECT_EQ(k.focused(), "(none)");
    EXPECT_TRUE(k.pings().empty());
    k.key(engine::Key::Escape);
    EXPECT_EQ(k.pings(), (std::vector<int>{9})) << "Escape pauses in play";
    // A time scale of 0 is the pause. The on-screen button is still there, so only the time scale
    // changes what the next Down does.
    k.engine.setTimeScale(0);
    k.key(engine::Key::Down);
    EXPECT_EQ(k.focused(), "/Canvas/Pause") << "paused, the keys work the UI";
}

// Tab drives nothing, so in play it still shows the focus and Return then presses it; a
// driving key hands the keys back, and Return is the game's again.
TEST(Focus, InPlayTabShowsTheFocusForReturnUntilADrivingKey) {
    // Neither button is marked as back or focusFirst, so the first Tab starts at Pause, the
    // earlier of the two.
    Keys k(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Pause", "rect": { "pos": [500, 300], "size": [80, 80] }, "components": [
          { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 9 } ] } ] },
        { "name": "Skip", "rect": { "pos": [0, 300], "size": [160, 60] }, "components": [
          { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 7 } ] } ] },
        { "name": "Go", "rect": { "pos": [400, -200], "size": [160, 160] }, "components": [
          { "type": "OnScreenButton", "button": "Jump" } ] } ] },
      { "name": "Probe", "components": [ { "type": "Probe" } ] }
    ])");
    k.key(engine::Key::Return);
    EXPECT_FALSE(k.ui->focusShown());
    EXPECT_TRUE(k.pings().empty()) << "without Tab, Return is the game's";
    k.key(engine::Key::Tab);
    EXPECT_EQ(k.focused(), "/Canvas/Pause");
    EXPECT_TRUE(k.ui->focusShown());
    k.key(engine::Key::Tab);
    EXPECT_EQ(k.focused(), "/Canvas/Skip");
    // The focus is shown through Tab, so Return now belongs to the UI and presses Skip.
    k.key(engine::Key::Return);
    EXPECT_EQ(k.pings(), (std::vector<int>{7}));
    k.key(engine::Key::Space);
    EXPECT_EQ(k.pings(), (std::vector<int>{7})) << "Space fires in play, it never presses";
    EXPECT_FALSE(k.ui->focusShown()) << "a driving key hands the keys back";
    // The list still holds a single 7: after Space has hidden the focus, Return no longer presses
    // Skip.
    k.key(engine::Key::Return);
    EXPECT_EQ(k.pings(), (std::vector<int>{7}));
    k.key(engine::Key::Tab);
    EXPECT_EQ(k.focused(), "/Canvas/Pause");
    // No frame runs before Return, so the key itself has to find that the focused button is out of
    // reach. Neither the hidden Pause, which would add 9, nor Skip in its place may be pressed.
    k.at("/Canvas/Pause").setActive(false);  // its panel closed
    k.key(engine::Key::Return);
    EXPECT_EQ(k.pings(), (std::vector<int>{7}));
    EXPECT_FALSE(k.ui->focusShown()) << "a focus out of reach hands the keys back";
}

}  // namespace
