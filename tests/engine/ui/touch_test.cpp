// Touches reach the topmost widget that takes them; canvas groups block, pass or
// disable; replay clicks are ignored, with a reason, when a tap would not land.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "ui_fixture.h"

namespace {

using engine::InputEvent;
using Phase = engine::InputEvent::Phase;

// Two buttons over one spot, a panel that covers the left half in a second canvas above,
// and a ghost layer (touches pass) over the right half.
const char* kScreen = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Under", "rect": { "pos": [0, 0], "size": [200, 200] }, "components": [
      { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 1 } ] } ],
      "children": [
        { "name": "Badge", "rect": { "pos": [80, 80], "size": [40, 40] }, "components": [
          { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 3 } ] } ] }
      ] },
    { "name": "Over", "rect": { "pos": [50, 0], "size": [200, 200] }, "components": [
      { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 2 } ] } ] },
    { "name": "Right", "rect": { "pos": [400, 0], "size": [100, 100] }, "components": [
      { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 4 } ] } ] },
    { "name": "Locked", "rect": { "pos": [-400, 0], "size": [100, 100] }, "components": [
      { "type": "Button", "interactable": false, "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 5 } ] } ] },
    { "name": "Off", "active": false, "rect": { "pos": [-400, 200], "size": [100, 100] }, "components": [
      { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 6 } ] } ] },
    { "name": "Frozen", "components": [ { "type": "CanvasGroup", "interactable": false } ], "children": [
      { "name": "Pause", "rect": { "pos": [-400, -200], "size": [100, 100] }, "components": [
        { "type": "Button", "onClick": [ { "target": "/Probe", "call": "Probe.Ping", "arg": 7 } ] } ] } ] },
    { "name": "Ghost", "rect": { "anchorMin": [0.5, 0], "anchorMax": [1, 1], "size": [0, 0] },
      "components": [ { "type": "CanvasGroup", "blocksRaycasts": false }, { "type": "Image" } ] }
  ] },
  { "name": "Modal", "components": [ { "type": "Canvas", "sortingOrder": 1 } ], "children": [
    { "name": "Panel", "rect": { "anchorMin": [0, 0], "anchorMax": [0.25, 1], "size": [0, 0] },
      "components": [ { "type": "Image" } ] } ] },
  { "name": "Probe", "components": [ { "type": "Probe" } ] }
])";

// Canvas centre (640, 360): Under spans x 540..740, Over 590..790, Badge 700..740 at y 420..460.
TEST(Touches, TapHitsTheTopmostWidgetThatTakesIt) {
    struct Case {
        engine::Vec2 pixel;
        std::vector<int> pings;
        const char* why;
    };
    // Right covers x 990..1090 and lies beneath the ghost, which starts at x 640. Locked covers x
    // 190..290, inside the modal panel's 0..320. Each button sends its own number, so the recorded
    // pings tell which one was hit.
    const Case cases[] = {
        {{560, 300}, {1}, "only Under is there"},
        {{650, 300}, {2}, "Over is a later sibling, so on top"},
        {{1080, 360}, {4}, "the ghost layer over it lets touches through"},
        {{200, 360}, {}, "the modal panel of the higher canvas blocks Locked's column"},
        {{900, 600}, {}, "nothing there but the ghost"},
    };
    for (const Case& c : cases) {
        // A new rig for each row keeps the pings of one tap out of the next row's result.
        uitest::Rig rig(kScreen);
        InputEvent tap;
        tap.kind = InputEvent::Kind::Tap;
        tap.pixel = c.pixel;
        rig.send(tap);
        EXPECT_EQ(rig.get<uitest::Probe>("/Probe").ints, c.pings) << c.why;
    }
}

// (720, 440) is the centre of Badge, but it also lies within Over. Over comes after Under among
// the siblings, so it is above Under and Under's children alike.
TEST(Touches, ChildIsAboveItsParentButALaterSiblingCoversBoth) {
    uitest::Rig rig(kScreen);
    auto hit = rig.ui->hitTest({720, 440});  // Badge, but Over covers x 590..790
    ASSERT_TRUE(hit.handler);
    EXPECT_EQ(hit.handler->gameObject().name, "Over");
    // With Over out of the way the same point belongs to both Badge and its parent Under, and the
    // child has to win.
    rig.at("/Canvas/Over").setActive(false);
    hit = rig.ui->hitTest({720, 440});
    ASSERT_TRUE(hit.handler);
    EXPECT_EQ(hit.handler->gameObject().name, "Badge");
}

// A click needs the release to be on the button that was pressed. Right covers y 310..410, so
// letting go at y 600 cancels it, while a shift of one pixel still counts. Pointer 3 is used
// throughout, so the press must follow a pointer other than the default 0.
TEST(Touches, ReleasingAwayFromTheButtonDoesNotClick) {
    uitest::Rig rig(kScreen);
    rig.touch(Phase::Down, {1080, 360}, 3);
    EXPECT_TRUE(rig.get<engine::Button>("/Canvas/Right").pressed());
    rig.touch(Phase::Move, {1000, 600}, 3);
    rig.touch(Phase::Up, {1000, 600}, 3);
    // The release ends the pressed state even though no click came of it.
    EXPECT_FALSE(rig.get<engine::Button>("/Canvas/Right").pressed());
    EXPECT_TRUE(rig.get<uitest::Probe>("/Probe").ints.empty());
    rig.touch(Phase::Down, {1080, 360}, 3);
    rig.touch(Phase::Up, {1081, 361}, 3);
    EXPECT_EQ(rig.get<uitest::Probe>("/Probe").ints, std::vector<int>{4});
}

// A replayed click names its target by path, yet it has to obey the same rules as a finger. A
// refused click leaves the probe empty and logs the reason; a click that lands is logged by its
// path.
TEST(Clicks, ReplayClickIgnoredWithAReasonWhenATapWouldNotLand) {
    struct Case {
        const char* path;
        bool clicked;
        const char* log;
    };
    // Under is refused although its strip left of x 590 is open, as its centre (640, 360) lies
    // beneath Over. Locked and Pause are both under the modal panel too, but "not interactable" is
    // the reason given, so that reason takes precedence over being blocked. Pause's own button is
    // enabled; the group on Frozen is what disables it.
    const Case cases[] = {
        {"/Canvas/Right", true, "ui: click /Canvas/Right"},
        {"/Canvas/Over", true, "ui: click /Canvas/Over"},
        {"/Canvas/Under", false, "ui: click /Canvas/Under ignored: blocked by /Canvas/Over"},
        {"/Canvas/Locked", false, "ui: click /Canvas/Locked ignored: not interactable"},
        {"/Canvas/Off", false, "ui: click /Canvas/Off ignored: hidden"},
        {"/Canvas/Frozen/Pause", false, "ui: click /Canvas/Frozen/Pause ignored: not interactable"},
        {"/Canvas/Ghost", false, "ui: click /Canvas/Ghost ignored: no button on it"},
        {"/Nowhere", false, "ui: click /Nowhere ignored: no object there"},
    };
    for (const Case& c : cases) {
        uitest::Rig rig(kScreen);
        InputEvent click;
        click.kind = InputEvent::Kind::Click;
        click.name = c.path;
        rig.send(click);
        // Only whether something was clicked is compared here, not which number arrived.
        EXPECT_EQ(!rig.get<uitest::Probe>("/Probe").ints.empty(), c.clicked) << c.path;
        // The log is searched for a part of a line, and the text for a landed click is also the
        // beginning of a refusal. The probe check above is what tells the two apart.
        EXPECT_TRUE(rig.logged(c.log)) << c.log;
    }
}

TEST(Clicks, AButtonUnderABlockingPanelIsNotClicked) {
    // Locked's column is under the modal panel; make Locked interactable to see the panel win.
    uitest::Rig rig(kScreen);
    // Removes the first reason for refusal, so that the panel is the only one left.
    rig.get<engine::Button>("/Canvas/Locked").interactable = true;
    EXPECT_FALSE(rig.ui->click("/Canvas/Locked"));
    EXPECT_TRUE(rig.logged("ui: click /Canvas/Locked ignored: blocked by /Modal/Panel"));
    // Switching off the whole modal canvas clears the way, and the same click then lands.
    rig.at("/Modal").setActive(false);
    EXPECT_TRUE(rig.ui->click("/Canvas/Locked"));
    // No frame runs between the click and this check, so the handler has to be called within
    // click() itself.
    EXPECT_EQ(rig.get<uitest::Probe>("/Probe").ints, std::vector<int>{5});
}

// The target is Right, which other tests here click and tap at this very point, so the pointer
// block is the only thing that can stop it. Both ways in are tried: a click by path and a tap by
// pixel.
TEST(Clicks, ABlockedPointerLayerStopsEverything) {
    uitest::Rig rig(kScreen);
    rig.ui->setPointerBlocked(true);
    EXPECT_FALSE(rig.ui->click("/Canvas/Right"));
    rig.ui->tap({1080, 360});
    EXPECT_TRUE(rig.get<uitest::Probe>("/Probe").ints.empty());
}

}  // namespace
