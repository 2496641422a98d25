// Slider values: clamping, whole-number rounding, value-changed with the new value,
// drags along the slider, the replay's slider event, and the fill it moves.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace {

using engine::InputEvent;
using Phase = engine::InputEvent::Phase;

// Builds a scene with one 400 x 40 slider in the middle of the canvas, reporting its changes to
// Probe.Take. `fields` is pasted in after a comma, so it must hold at least one JSON pair and must
// not end with a comma.
std::string sliderScene(const std::string& fields) {
    return R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Gear", "rect": { "size": [400, 40] }, "components": [
          { "type": "Slider", "onValueChanged": [ { "target": "/Probe", "call": "Probe.Take" } ], )" +
           fields + R"( } ],
          "children": [ { "name": "Fill" }, { "name": "Knob", "rect": { "size": [20, 40] } } ] } ] },
      { "name": "Probe", "components": [ { "type": "Probe" } ] }
    ])";
}

// A value is limited to the range and, with wholeNumbers, rounded to the nearest whole: 1.4 gives
// 1, 1.6 gives 2 and -0.6 gives -1, while 7 stops at the maximum of 2.
TEST(Slider, SetValueClampsRoundsAndReportsChanges) {
    struct Case {
        const char* fields;
        float set;
        float expected;
    };
    // Each row has to end on a value other than the slider's starting one, or no event would come.
    // That is why the row setting -3 starts at 50: the clamped 0 is then a real change.
    const Case cases[] = {
        {R"("minValue": 0, "maxValue": 2, "wholeNumbers": true)", 1.4f, 1},
        {R"("minValue": 0, "maxValue": 2, "wholeNumbers": true)", 1.6f, 2},
        {R"("minValue": 0, "maxValue": 2, "wholeNumbers": true)", 7, 2},
        {R"("minValue": 0, "maxValue": 100)", 37.5f, 37.5f},
        {R"("minValue": 0, "maxValue": 100, "value": 50)", -3, 0},
        {R"("minValue": -1, "maxValue": 1, "wholeNumbers": true)", -0.6f, -1},
    };
    for (const Case& c : cases) {
        uitest::Rig rig(sliderScene(c.fields));
        auto& s = rig.get<engine::Slider>("/Canvas/Gear");
        s.SetValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.expected) << c.fields << " set " << c.set;
        // The event carries the value after clamping and rounding, not the argument: setting 7
        // reports 2.
        EXPECT_EQ(rig.get<uitest::Probe>("/Probe").values, std::vector<double>{c.expected}) << c.fields;
        s.SetValue(c.set);  // unchanged: no second event
        EXPECT_EQ(rig.get<uitest::Probe>("/Probe").values.size(), 1u);
    }
}

// The scene's 2.7 is rounded to 3 on loading, just as a set value would be. Neither loading nor
// setValueWithoutNotify may reach the probe, which therefore stays empty to the end.
TEST(Slider, SceneValueIsConstrainedAndWithoutNotifyStaysQuiet) {
    uitest::Rig rig(sliderScene(R"("maxValue": 3, "wholeNumbers": true, "value": 2.7)"));
    auto& s = rig.get<engine::Slider>("/Canvas/Gear");
    EXPECT_FLOAT_EQ(s.value(), 3);
    s.setValueWithoutNotify(1);
    EXPECT_FLOAT_EQ(s.value(), 1);
    EXPECT_TRUE(rig.get<uitest::Probe>("/Probe").values.empty());
}

// Unlike SetValue, a replayed event reports even without a change: 1.2 rounds to the 1 already
// there, and Take still receives it.
TEST(Slider, ReplaySliderEventFiresEvenWhenTheValueStays) {
    uitest::Rig rig(sliderScene(R"("maxValue": 2, "wholeNumbers": true, "value": 1)"));
    InputEvent e;
    e.kind = InputEvent::Kind::Slider;
    e.name = "/Canvas/Gear";
    e.value = 1.2f;
    rig.send(e);
    e.value = 0;
    rig.send(e);
    EXPECT_EQ(rig.get<uitest::Probe>("/Probe").values, (std::vector<double>{1, 0}));
    rig.get<engine::Slider>("/Canvas/Gear").interactable = false;
    // The event still holds 0, the current value. As replay events fire without a change, a third
    // entry would show up if the slider took it.
    rig.send(e);
    EXPECT_EQ(rig.get<uitest::Probe>("/Probe").values.size(), 2u);
    EXPECT_TRUE(rig.logged("ui: slider /Canvas/Gear ignored: not interactable"));
}

// The position along the width gives the value: (540 - 440) / 400 is a quarter, so 25 of 100. Once
// the drag has begun only x counts, and positions past an end are clamped.
TEST(Slider, DraggingAlongItSetsTheValueAndMovesFillAndKnob) {
    uitest::Rig rig(sliderScene(R"("maxValue": 100, "fillRect": "./Fill", "handleRect": "./Knob")"));
    // The slider spans x 440..840 at y 340..380.
    rig.touch(Phase::Down, {540, 360});
    auto& s = rig.get<engine::Slider>("/Canvas/Gear");
    EXPECT_FLOAT_EQ(s.value(), 25);
    rig.touch(Phase::Move, {1200, 700});  // past the end, far off it: still dragging
    EXPECT_FLOAT_EQ(s.value(), 100);
    rig.touch(Phase::Move, {740, 0});
    EXPECT_FLOAT_EQ(s.value(), 75);
    rig.touch(Phase::Up, {740, 0});
    rig.touch(Phase::Move, {440, 360});  // released: no longer dragged
    EXPECT_FLOAT_EQ(s.value(), 75);
    EXPECT_EQ(rig.get<uitest::Probe>("/Probe").values, (std::vector<double>{25, 100, 75}));

    auto fill = rig.ui->canvasRect(rig.at("/Canvas/Gear/Fill"));
    // At 75 the fill covers three quarters of the slider, 0.75 * 400 = 300 wide, starting from its
    // left edge.
    EXPECT_EQ(*fill, (engine::Rect{440, 340, 300, 40}));
    auto knob = rig.ui->canvasRect(rig.at("/Canvas/Gear/Knob"));
    // The knob's centre sits at the value's position, 440 + 0.75 * 400 = 740.
    EXPECT_EQ(knob->center().x, 740);
}

TEST(Slider, VerticalLeverReadsFromTheBottom) {
    uitest::Rig rig(sliderScene(R"("maxValue": 2, "wholeNumbers": true, "direction": "bottomToTop")"));
    auto& s = rig.get<engine::Slider>("/Canvas/Gear");
    rig.touch(Phase::Down, {640, 379});
    EXPECT_FLOAT_EQ(s.value(), 2);
    rig.touch(Phase::Move, {640, 341});
    EXPECT_FLOAT_EQ(s.value(), 0);
}

}  // namespace
