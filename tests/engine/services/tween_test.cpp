// Tweens end exactly on their target over the asked time, in game or unscaled time.
#include <gtest/gtest.h>

#include "engine/services/tweener.h"
#include "engine/ui/rect_transform.h"
#include "services_fixture.h"

namespace {

using engine::Vec3;

// Starts tweens on scene objects, steps whole frames and checks where the objects are on the way
// and at the end. Each test loads a small scene into its own Rig, takes the engine's Tweener and
// lets run pass the time, so an expected position follows from the share of the duration gone by.
TEST(Tween, EndsExactlyAtItsTargetAndThenIsNotTweening) {
    for (engine::Ease ease : {engine::Ease::Linear, engine::Ease::InQuad, engine::Ease::OutQuad, engine::Ease::InOutQuad}) {
        servicetest::Rig r;
        r.load(R"([{ "name": "Crate", "position": [1, 2, 3] }])");
        engine::GameObject& crate = *r.engine.find("/Crate");
        auto& tw = engine::Tweener::of(r.engine);
        const Vec3 target{10.3f, -4.7f, 0.1f};
        tw.move(crate, target, 0.4, {ease});
        EXPECT_TRUE(tw.isTweening(crate));
        r.run(0.2);
        EXPECT_TRUE(tw.isTweening(crate));
        EXPECT_NE(crate.transform.position(), target);
        // Halfway from 1 to 10.3 is 1 + 9.3 / 2 = 5.65.
        if (ease == engine::Ease::Linear) {
            EXPECT_NEAR(crate.transform.position().x, 5.65f, 1e-4);
        }
        r.run(0.2);
        EXPECT_EQ(crate.transform.position(), target);  // exact, not nearly
        EXPECT_FALSE(tw.isTweening(crate));
        EXPECT_EQ(tw.count(), 0u);
    }
}

TEST(Tween, GameTimeStopsWhenPausedAndUnscaledGoesOn) {
    servicetest::Rig r;
    r.load(R"([{ "name": "A" }, { "name": "B" }])");
    auto& tw = engine::Tweener::of(r.engine);
    engine::GameObject& a = *r.engine.find("/A");
    engine::GameObject& b = *r.engine.find("/B");
    tw.move(a, {1, 0, 0}, 0.5);
    tw.move(b, {1, 0, 0}, 0.5, {engine::Ease::Linear, true});
    r.engine.setTimeScale(0);
    // One second is twice the duration, so b has time to finish while a gets no game time.
    r.run(1);
    EXPECT_EQ(a.transform.position(), Vec3{});
    EXPECT_TRUE(tw.isTweening(a));
    EXPECT_EQ(b.transform.position(), (Vec3{1, 0, 0}));
    EXPECT_FALSE(tw.isTweening(b));
    tw.cancel(a);
    EXPECT_FALSE(tw.isTweening(a));
}

TEST(Tween, ANewTweenReplacesTheRunningOneFromWhereItIs) {
    servicetest::Rig r;
    r.load(R"([{ "name": "A" }])");
    auto& tw = engine::Tweener::of(r.engine);
    engine::GameObject& a = *r.engine.find("/A");
    tw.move(a, {6, 0, 0}, 1);
    r.run(0.5);
    // Half of the first move has brought a to x = 3, where the new tween starts. Its x then has no
    // distance to go, and after half of its 0.5 s y is at 1.5.
    tw.move(a, {3, 3, 0}, 0.5);
    EXPECT_EQ(tw.count(), 1u);
    r.run(0.25);
    EXPECT_NEAR(a.transform.position().x, 3, 1e-4);
    EXPECT_NEAR(a.transform.position().y, 1.5f, 1e-4);
}

TEST(Tween, WidgetsMoveByTheirRectPositionToAScreenPoint) {
    servicetest::Rig r;
    r.load(R"([{ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Crosshair", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "size": [32, 32] } },
        { "name": "Bare" } ] }])");
    engine::UiSystem::of(r.engine).setScreenSize({2560, 1440});  // two pixels per canvas unit
    auto& tw = engine::Tweener::of(r.engine);
    engine::GameObject& cross = *r.engine.find("/Canvas/Crosshair");
    ASSERT_TRUE(tw.moveWidgetToScreenPoint(cross, {1280, 960}, 0.4));
    r.run(0.4);
    // At two pixels per unit, screen point (1280, 960) is (640, 480) in canvas units, counted from
    // the corner where both anchors sit.
    EXPECT_EQ(cross.getComponent<engine::RectTransform>()->pos, (engine::Vec2{640, 480}));
    auto rect = engine::UiSystem::of(r.engine).screenRect(cross);
    EXPECT_EQ(rect->center(), (engine::Vec2{1280, 960}));
    // Bare was declared without a rect, so the move is refused and logged once.
    EXPECT_FALSE(tw.moveWidget(*r.engine.find("/Canvas/Bare"), {1, 1}, 1));
    EXPECT_EQ(r.count("tween: /Canvas/Bare has no rect to move"), 1);
}

}  // namespace
