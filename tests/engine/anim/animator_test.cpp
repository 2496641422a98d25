// The Animator in a running engine: play and cross-fade, normalized time, transitions
// by parameter and exit time, root motion over frames, poses, the lifecycle, messages.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "anim_fixture.h"
#include "engine/anim/anim_graph_loader.h"
#include "engine/scene/inspect.h"

using anim_test::AnimFixture;
using anim_test::kFrame;
using anim_test::walkGraph;
using engine::Vec3;
using nlohmann::json;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class AnimatorTest : public AnimFixture {};

// The state can be read right after loading, before the first frame has run.
TEST_F(AnimatorTest, StartsInTheEntryState) {
    load({{"graph", walkGraph()}});
    EXPECT_EQ(animator().currentStateName(), "Idle");
    EXPECT_DOUBLE_EQ(animator().normalizedTime(), 0.0);
    frames(30);
    EXPECT_EQ(animator().currentStateName(), "Idle");
    EXPECT_NEAR(animator().normalizedTime(), 0.25, 1e-9);  // half a second of a 2 s loop
}

// With no fade the switch happens inside the call: the new state is current, at time 0, without
// waiting for a frame.
TEST_F(AnimatorTest, CrossFadeOfZeroSwitchesAtOnce) {
    load({{"graph", walkGraph()}});
    frames(10);
    animator().crossFade("Death", 0);
    EXPECT_EQ(animator().currentStateName(), "Death");
    EXPECT_TRUE(animator().isName("Death"));
    EXPECT_FALSE(animator().isName("Idle"));
    EXPECT_FALSE(animator().isInTransition());
    EXPECT_DOUBLE_EQ(animator().normalizedTime(), 0.0);
}

// Death lasts 1 s, so 59 frames give about 0.983 and the 60th reaches 1. The time is not clamped
// there: 90 frames give 1.5, and the state stays current because none of its transitions fires.
// The comparison needs a tolerance since adding 1/60 many times rounds.
TEST_F(AnimatorTest, NormalizedTimeOfAOneShotReachesOneAndGoesOn) {
    load({{"graph", walkGraph()}});
    animator().play("Death");  // 1 s, does not loop
    frames(59);
    EXPECT_LT(animator().normalizedTime(), 1.0);
    frames(1);
    EXPECT_NEAR(animator().normalizedTime(), 1.0, 1e-9);
    frames(30);
    EXPECT_NEAR(animator().normalizedTime(), 1.5, 1e-9);
    EXPECT_EQ(animator().currentStateName(), "Death");
}

// Playing the state that is already current is not ignored: it goes back from 0.5 to 0.
TEST_F(AnimatorTest, PlayRestartsAStateFromItsBeginning) {
    load({{"graph", walkGraph()}});
    animator().play("Death");
    frames(30);
    animator().play("Death");
    EXPECT_DOUBLE_EQ(animator().normalizedTime(), 0.0);
}

// A fade of 0.25 s takes 15 frames. Until then the old state counts as current and the new one as
// next, so code that asks for the current state sees "Death" only after frame 15.
TEST_F(AnimatorTest, CrossFadeKeepsTheSourceCurrentUntilItEnds) {
    load({{"graph", walkGraph()}});
    animator().crossFade("Death", 0.25);
    EXPECT_TRUE(animator().isInTransition());
    EXPECT_EQ(animator().currentStateName(), "Idle");
    EXPECT_EQ(animator().nextStateName(), "Death");
    frames(14);
    EXPECT_EQ(animator().currentStateName(), "Idle");
    frames(1);
    EXPECT_EQ(animator().currentStateName(), "Death");
    EXPECT_FALSE(animator().isInTransition());
    // 15 frames of a 1 s state are 0.25: the target's clock starts with the fade, not at its end.
    EXPECT_NEAR(animator().normalizedTime(), 0.25, 1e-9);  // the target played during the fade
}

// The component's own speed multiplies time: 30 frames are 0.5 s, played at 2 that is the whole 1
// s of Death.
TEST_F(AnimatorTest, SpeedScalesPlayback) {
    load({{"graph", walkGraph()}, {"speed", 2.0}});
    animator().play("Death");
    frames(30);
    EXPECT_NEAR(animator().normalizedTime(), 1.0, 1e-9);
}

// A table of parameter changes, frames run, and the state each must lead to.
struct Step {
    // May be empty, written as nullptr in the table: then the step just lets frames pass.
    std::function<void(engine::Animator&)> act;
    int frames;
    const char* state;
    // Whether a cross-fade must still be running after the step.
    bool fading = false;
};
struct TransitionCase {
    const char* name;
    std::vector<Step> steps;
};

// AnimFixture is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AnimatorTransitions : public AnimFixture, public ::testing::WithParamInterface<TransitionCase> {};

// The steps of a case share one engine, so each goes on from the state and parameters the last one
// left. The action comes first, then the frames, then the check.
TEST_P(AnimatorTransitions, FollowTheGraph) {
    load({{"graph", walkGraph()}});
    int i = 0;
    for (const Step& s : GetParam().steps) {
        if (s.act) s.act(animator());
        frames(s.frames);
        EXPECT_EQ(animator().currentStateName(), s.state) << "after step " << i;
        EXPECT_EQ(animator().isInTransition(), s.fading) << "after step " << i;
        ++i;
    }
}

// The lambda takes v by copy because it is stored in the table and called long after this function
// has returned.
auto setForward(float v) {
    return [v](engine::Animator& a) { a.setFloat("forward", v); };
}
auto setJump(bool v) {
    return [v](engine::Animator& a) { a.setBool("jump", v); };
}

// The frame counts are exact. The fade out of Walk is 15 frames: the frame that starts it and the
// 14 after. Jump lasts 0.5 s or 30 frames, and after 1 + 28 + 1 frames it is still current; the
// exit is taken on the next frame. During the 0.5 s fade to Death, "jump" is already true but has
// to wait: 10 + 20 frames finish the fade and the following one jumps.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorTransitions,
    ::testing::Values(
        TransitionCase{"FloatAboveThreshold", {{setForward(0.5f), 1, "Walk"}}},
        TransitionCase{"FloatAtThresholdStays", {{setForward(0.1f), 5, "Idle"}}},
        TransitionCase{"FadeOutWhenBelow",
                       {{setForward(1), 1, "Walk"}, {setForward(0), 1, "Walk", true}, {nullptr, 14, "Idle"}}},
        TransitionCase{"AnyStateOnBool", {{setForward(1), 1, "Walk"}, {setJump(true), 1, "Jump"}}},
        TransitionCase{"AnyStateDoesNotRestartItsTarget",
                       {{setJump(true), 1, "Jump"}, {nullptr, 20, "Jump"}}},
        TransitionCase{"ExitTimeReturns",
                       {{setJump(true), 1, "Jump"}, {setJump(false), 28, "Jump"}, {nullptr, 1, "Jump"}, {nullptr, 1, "Idle"}}},
        TransitionCase{"NoTransitionsDuringAFade",
                       {{[](engine::Animator& a) { a.crossFade("Death", 0.5); a.setBool("jump", true); }, 10, "Idle", true},
                        {nullptr, 20, "Death"},
                        {nullptr, 1, "Jump"}}}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

// Root motion: the robot moves by its animation, so distance follows the parameters.
struct MotionCase {
    const char* name;
    // Values for the two graph parameters. Walk multiplies them by 1.5 units per second and by 90
    // degrees per second.
    float forward, turn;
    float speed;
    // Becomes applyRootMotion. When it is false the states still play but the object stays where
    // it is.
    bool apply;
    // The object's turn about y in degrees, set in the scene before anything plays.
    float startHeading;
    int frames;
    Vec3 position;
    float heading;
};

class AnimatorRootMotion : public AnimFixture, public ::testing::WithParamInterface<MotionCase> {};

// Builds the scene itself instead of calling load, because the object needs a starting rotation
// and load sets only a name and components.
TEST_P(AnimatorRootMotion, MovesTheObjectByTheExpectedDistance) {
    const MotionCase& c = GetParam();
    loadScene({{"format", "bayguard-scene/1"},
               {"name", "fixture"},
               {"objects",
                {{{"name", "Robot"},
                  {"rotation", {0, c.startHeading, 0}},
                  {"components", {{{"type", "Animator"}, {"graph", walkGraph()}, {"applyRootMotion", c.apply}, {"speed", c.speed}}}}}}}});
    // Set before the first frame, so the robot leaves Idle in that frame. The switch to Walk has
    // no fade, and all 60 frames therefore count as walking.
    animator().setFloat("forward", c.forward);
    animator().setFloat("turn", c.turn);
    frames(c.frames);
    Vec3 p = robot().transform.position();
    EXPECT_NEAR(p.x, c.position.x, 1e-3);
    EXPECT_NEAR(p.y, c.position.y, 1e-3);
    EXPECT_NEAR(p.z, c.position.z, 1e-3);
    // The difference is taken around the circle, so a heading just under 360 degrees counts as
    // close to 0.
    EXPECT_NEAR(std::fabs(engine::deltaAngle(robot().transform.eulerAngles().y, c.heading)), 0.0, 1e-2);
}

// Distance is parameter x 1.5 x seconds x speed. Half forward for 120 frames gives 0.5 x 1.5 x 2 =
// 1.5, the same as full forward for 60. Speed 2 fits 2 s of walking into 60 frames, which gives
// 3.0. The motion is in the object's own axes: at a heading of 90 degrees the 1.5 units along z
// come out along world x.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorRootMotion,
    ::testing::Values(MotionCase{"FullForward", 1, 0, 1, true, 0, 60, {0, 0, 1.5f}, 0},
                      MotionCase{"HalfForwardTwiceAsLong", 0.5f, 0, 1, true, 0, 120, {0, 0, 1.5f}, 0},
                      MotionCase{"AnimatorSpeedDoubles", 1, 0, 2, true, 0, 60, {0, 0, 3.0f}, 0},
                      MotionCase{"AlongItsOwnHeading", 1, 0, 1, true, 90, 60, {1.5f, 0, 0}, 90},
                      MotionCase{"NotAppliedUnlessAsked", 1, 0, 1, false, 0, 60, {0, 0, 0}, 0},
                      MotionCase{"IdleStandsStill", 0, 0, 1, true, 0, 60, {0, 0, 0}, 0}),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

// Turning while walking makes an arc, which a straight-line table cannot hold.
TEST_F(AnimatorTest, TurningWhileWalkingWalksAnArc) {
    // Turning 90 degrees in 1 s while walking 1.5 units makes that distance a quarter of a circle,
    // so the radius is about 0.955 and the end lies that far along both x and z.
    load({{"graph", walkGraph()}, {"applyRootMotion", true}});
    animator().setFloat("forward", 1);
    animator().setFloat("turn", 1);
    frames(60);  // a quarter circle at 1.5 units per second: radius 1.5 / (pi / 2)
    float r = 1.5f / (engine::kPi / 2);
    Vec3 p = robot().transform.position();
    // The tolerance is wider than in the table above because each frame walks a short straight
    // piece, not a true curve.
    EXPECT_NEAR(p.x, r, 0.03);
    EXPECT_NEAR(p.z, r, 0.03);
    EXPECT_NEAR(engine::deltaAngle(0, robot().transform.eulerAngles().y), 90.0, 1e-2);
}

// The handler gets each step's movement and returns true to say it has dealt with it. The Animator
// then leaves the transform alone, which is why the position is compared exactly with zero.
TEST_F(AnimatorTest, RootMotionCanBeTakenByAHandler) {
    load({{"graph", walkGraph()}, {"applyRootMotion", true}});
    Vec3 total{};
    double seconds = 0;
    anim->setRootMotionHandler([&](engine::GameObject& g, const engine::RootMotionStep& s) {
        EXPECT_EQ(&g, &robot());
        total += s.worldDelta;
        seconds += s.seconds;
        return true;
    });
    animator().setFloat("forward", 1);
    frames(60);
    // What the handler was given adds up to what the robot would have walked: 60 steps of 1/60 s
    // at 1.5 units per second.
    EXPECT_NEAR(total.z, 1.5, 1e-3);
    EXPECT_NEAR(seconds, 1.0, 1e-9);
    EXPECT_EQ(robot().transform.position(), Vec3{});
}

// Frames still run at time scale 0 but bring no time with them. Both comparisons are exact, so
// even a tiny step would be noticed.
TEST_F(AnimatorTest, TimeScaleZeroFreezesPlayback) {
    load({{"graph", walkGraph()}, {"applyRootMotion", true}});
    animator().setFloat("forward", 1);
    frames(30);
    engine.setTimeScale(0);
    double t = animator().normalizedTime();
    Vec3 p = robot().transform.position();
    frames(30);
    EXPECT_DOUBLE_EQ(animator().normalizedTime(), t);
    EXPECT_EQ(robot().transform.position(), p);
}

// Walk keys the leg at +30, -30 and +30 degrees at times 0, 0.5 and 1. 15 frames reach 0.25,
// halfway between the first two keys, so the leg is at 0.
TEST_F(AnimatorTest, PoseFollowsTheKeysAndDrivesNamedChildren) {
    load({{"graph", walkGraph()}, {"bindJoints", true}});
    engine::GameObject& leg = engine.createObject("leg", &robot());
    animator().setGraph(animator().graph);  // looks up the new child
    animator().setFloat("forward", 1);
    frames(15);  // Walk at a quarter: halfway from +30 to -30 degrees
    auto q = animator().jointRotation("leg");
    ASSERT_TRUE(q);
    EXPECT_NEAR(engine::angle(*q, engine::Quat::identity()), 0.0, 0.5);
    frames(15);  // halfway through the loop: -30
    EXPECT_NEAR(engine::angle(*animator().jointRotation("leg"), engine::Quat::euler({-30, 0, 0})), 0.0, 0.5);
    // The Animator's own pose and the child's transform must agree: the first exists for each
    // joint of the graph, the second follows because bindJoints is on.
    EXPECT_NEAR(engine::angle(leg.transform.localRotation(), engine::Quat::euler({-30, 0, 0})), 0.0, 0.5);
    // "arm" is not among the graph's joints, so there is no rotation to return, which differs from
    // an identity rotation.
    EXPECT_FALSE(animator().jointRotation("arm"));
}

// A pose held at the end of a one-shot is sampled and written once: the joint object is
// not touched again (so nothing that watches it sees a move) until the pose changes, or
// until other code turns the joint, which the next step puts back.
TEST_F(AnimatorTest, AHeldPoseIsWrittenOnceAndPutBackWhenCodeTurnsTheJoint) {
    // Both states hold the arm at the same 20 degrees, and Raise alone poses the leg. A change of
    // state therefore has to move one joint and leave the other untouched.
    load({{"graph", nlohmann::json::parse(R"({
      "joints": ["leg", "arm"],
      "states": [
        { "name": "Idle", "length": 1, "loop": true, "pose": { "arm": [0, 0, 20] } },
        { "name": "Raise", "length": 0.5, "pose": { "leg": [[0, [0, 0, 0]], [1, [90, 0, 0]]], "arm": [0, 0, 20] } }
      ]})")},
          {"bindJoints", true}});
    engine::GameObject& leg = engine.createObject("leg", &robot());
    engine::GameObject& arm = engine.createObject("arm", &robot());
    animator().setGraph(animator().graph);  // looks up the new children
    const engine::Quat raised = engine::Quat::euler({90, 0, 0}), armPose = engine::Quat::euler({0, 0, 20});
    frames(1);
    EXPECT_NEAR(engine::angle(arm.transform.localRotation(), armPose), 0.0, 0.01) << "a still pose is still written";
    // A transform's version changes when it is written, so an equal version proves there was no
    // write, which comparing rotations could not show: writing the same value again would look the
    // same.
    const auto armAt = arm.transform.version();
    frames(5);
    EXPECT_EQ(arm.transform.version(), armAt) << "Idle's pose never moves";

    animator().play("Raise");
    const auto armBeforeRaise = arm.transform.version();
    // 15 frames are 0.25 s of a 0.5 s state, so the leg is halfway to 90 degrees.
    frames(15);  // halfway
    EXPECT_EQ(arm.transform.version(), armBeforeRaise) << "a joint Raise holds where Idle had it is not written";
    EXPECT_NEAR(engine::angle(leg.transform.localRotation(), engine::Quat::euler({45, 0, 0})), 0.0, 0.5);
    // 45 frames in all are 0.75 s, well past the end of Raise.
    frames(30);  // past the end: held
    EXPECT_NEAR(engine::angle(leg.transform.localRotation(), raised), 0.0, 0.01);
    const auto held = leg.transform.version();
    frames(10);
    EXPECT_EQ(leg.transform.version(), held) << "a held pose is not written again";
    EXPECT_NEAR(engine::angle(*animator().jointRotation("leg"), raised), 0.0, 0.01);

    // Taken before the leg is disturbed, to show that putting the leg back does not rewrite the
    // arm as well.
    const auto armHeld = arm.transform.version();
    leg.transform.setLocalRotation(engine::Quat::identity());
    frames(1);
    EXPECT_NEAR(engine::angle(leg.transform.localRotation(), raised), 0.0, 0.01) << "the pose wins over other code";
    EXPECT_EQ(arm.transform.version(), armHeld) << "only the joint that was turned is written";
    EXPECT_NEAR(engine::angle(arm.transform.localRotation(), armPose), 0.0, 0.01);

    animator().crossFade("Idle", 0.5);
    // Read after the crossFade call, so the change seen below comes from the frame itself.
    const auto fading = leg.transform.version();
    frames(1);
    EXPECT_NE(leg.transform.version(), fading) << "a fade moves the pose every step";
    // One frame is 1/30 of the 0.5 s fade, which is already enough to take the leg measurably away
    // from its held rotation.
    EXPECT_GT(engine::angle(leg.transform.localRotation(), raised), 0.5);
}

// Disabling the component stops its clock without a reset: 30 frames on, 30 off and 30 on add up
// to 60 played frames. Switching off the whole object behaves differently, as the next test shows.
TEST_F(AnimatorTest, DisabledAnimatorHoldsItsState) {
    load({{"graph", walkGraph()}});
    animator().play("Death");
    frames(30);
    animator().setEnabled(false);
    frames(30);
    EXPECT_NEAR(animator().normalizedTime(), 0.5, 1e-9);
    animator().setEnabled(true);
    frames(30);
    EXPECT_NEAR(animator().normalizedTime(), 1.0, 1e-9);
}

TEST_F(AnimatorTest, SwitchedOffObjectStartsOverWhenItComesBack) {
    load({{"graph", walkGraph()}});
    animator().setFloat("forward", 1);
    frames(30);
    ASSERT_EQ(animator().currentStateName(), "Walk");
    // The reset happens when the object is switched off, not when it returns: with no frame in
    // between, the state is the entry again and the parameters are back at their defaults.
    robot().setActive(false);
    EXPECT_EQ(animator().currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator().getFloat("forward"), 0.0f);
    // Played while switched off, the state is kept for when it comes back.
    animator().crossFade("Death", 0);
    robot().setActive(true);
    // 6 frames are 0.1 s of a 1 s state. Switching the object on again has not reset the state
    // chosen while it was off.
    frames(6);
    EXPECT_EQ(animator().currentStateName(), "Death");
    EXPECT_NEAR(animator().normalizedTime(), 0.1, 1e-9);
}

// A wrong name must not stop the game or fill the log from code that runs each frame, so it is
// reported once and otherwise ignored.
TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    load({{"graph", walkGraph()}});
    animator().setFloat("speed", 2);
    animator().setFloat("speed", 3);
    EXPECT_FLOAT_EQ(animator().getFloat("speed"), 0.0f);
    animator().setBool("forward", true);  // a float parameter
    animator().play("Dance");
    animator().crossFade("Dance", 0.2f);
    EXPECT_EQ(animator().currentStateName(), "Idle");
    EXPECT_EQ(logCount("anim: /Robot: no parameter \"speed\" in an inline graph"), 1);
    EXPECT_EQ(logCount("anim: /Robot: parameter \"forward\" of an inline graph is a float, not a bool"), 1);
    // play and crossFade with the same unknown name share one message, so together they log one
    // line.
    EXPECT_EQ(logCount("anim: /Robot: no state \"Dance\" in an inline graph"), 1);
}

// A handle finds its parameter once per graph: another graph with the parameter at
// another place, or of the other kind, is followed; names that fail are logged as by name.
TEST_F(AnimatorTest, ParameterHandlesFollowTheGraph) {
    load({{"graph", walkGraph()}});
    // A handle is made from a name alone, without a graph, so "speed", which this graph lacks, is
    // no error until the handle is used.
    engine::AnimatorParam forward("forward"), jump("jump"), speed("speed");
    animator().setFloat(forward, 0.5f);
    animator().setBool(jump, true);
    EXPECT_FLOAT_EQ(animator().getFloat("forward"), 0.5f);
    EXPECT_TRUE(animator().getBool("jump"));
    // The same names at other places, and "forward" now a bool.
    animator().setGraph(engine::readAnimGraph(json::parse(R"({
      "parameters": { "jump": false, "turn": 0, "forward": false },
      "states": [ { "name": "Idle", "length": 1, "loop": true } ]
    })"), "", "test", ""));
    // The handle was last used with the old graph. It has to look its name up again here instead
    // of trusting what it found there.
    animator().setBool(jump, true);
    EXPECT_TRUE(animator().getBool("jump"));
    EXPECT_FLOAT_EQ(animator().getFloat("turn"), 0.0f);
    animator().setFloat(forward, 2);  // a bool here: refused, logged once
    animator().setFloat(forward, 3);
    // The two refused writes above must leave the bool at its default.
    EXPECT_FALSE(animator().getBool("forward"));
    animator().setBool(forward, true);  // as a bool it is found
    EXPECT_TRUE(animator().getBool("forward"));
    animator().setFloat(speed, 1);
    animator().setFloat(speed, 2);
    // Each bad use was made twice, yet one line is expected for each: a handle must not bring back
    // the repeated messages that names avoid.
    EXPECT_EQ(logCount("anim: /Robot: parameter \"forward\" of an inline graph is a bool, not a float"), 1);
    EXPECT_EQ(logCount("anim: /Robot: no parameter \"speed\" in an inline graph"), 1);
}

// An Animator without a graph is allowed. Its state name is empty, its time is 0 and its pose has
// no joints, so callers can read it without checking first.
TEST_F(AnimatorTest, WithoutAGraphEverythingReadsEmpty) {
    load(json::object());
    EXPECT_EQ(animator().currentStateName(), "");
    EXPECT_DOUBLE_EQ(animator().normalizedTime(), 0.0);
    animator().play("Walk");
    frames(2);
    EXPECT_TRUE(animator().pose().empty());
    // play and two frames all meet the absent graph, but the log says so once.
    EXPECT_EQ(logCount("anim: /Robot: no graph: the Animator plays nothing"), 1);
}

// Event bindings in scenes reach a method by name with a value. The result is true when the
// component has a handler of that name, and the state changes within the call.
TEST_F(AnimatorTest, PlayIsABindableHandler) {
    load({{"graph", walkGraph()}});
    EXPECT_TRUE(animator().call("Play", std::string("Death")));
    EXPECT_EQ(animator().currentStateName(), "Death");
}

// These three fields are worked out when they are read. 30 frames of the 1 s Walk give 0.5, and
// the parameters appear sorted by name.
TEST_F(AnimatorTest, InspectReadsStateTimeAndParameters) {
    load({{"graph", walkGraph()}});
    animator().setFloat("forward", 1);
    frames(30);
    EXPECT_EQ(engine::inspectLine(engine, "/Robot:Animator.state"), "inspect /Robot:Animator.state = \"Walk\"");
    std::string error;
    auto t = engine::inspectField(engine, "/Robot:Animator.normalizedTime", &error);
    // The assert comes before the dereference and shows why the field could not be read.
    ASSERT_TRUE(t) << error;
    EXPECT_NEAR(t->get<double>(), 0.5, 1e-9);
    EXPECT_EQ(engine::inspectLine(engine, "/Robot:Animator.parameters"),
              "inspect /Robot:Animator.parameters = {\"forward\":1.0,\"jump\":false,\"turn\":0.0}");
}

// The state follows from playing, so a scene that writes it is refused while loading and not
// silently ignored.
TEST_F(AnimatorTest, AScenePlayingBindingAndReadOnlyFields) {
    try {
        load({{"graph", walkGraph()}, {"state", "Walk"}});
        FAIL() << "a scene set the current state";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "fixture.json: /objects/0/components/0/state: Animator.state is read-only: it follows from playing, a "
                  "scene cannot set it");
    }
}

// A speed of 0 is accepted; only values below it stop the scene from loading, with the field named
// in the message.
TEST_F(AnimatorTest, ANegativeSpeedIsRefused) {
    try {
        load({{"graph", walkGraph()}, {"speed", -1}});
        FAIL() << "loaded";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(std::string(e.what()), "fixture.json: /objects/0/components/0/speed: an Animator's speed is 0 or more");
    }
}

// An engine that was given no animation system makes one for its first Animator.
TEST_F(AnimatorTest, AnAnimatorInABareEngineStillPlays) {
    // A second engine, because the fixture has already added the system to its own. The Animator
    // type is known here too: it was registered in the fixture's constructor without naming an
    // engine.
    engine::Engine bare(anim_test::quietConfig());
    // Shows that the system does not exist at the start, without which the check after the frames
    // would prove nothing.
    ASSERT_EQ(bare.system<engine::Animation>(), nullptr);
    bare.switchScene(engine::buildScene(
        bare, {{"format", "bayguard-scene/1"}, {"name", "f"}, {"objects", {{{"name", "A"}, {"components", {{{"type", "Animator"}, {"graph", walkGraph()}}}}}}}},
        "f.json"));
    for (int i = 0; i < 30; ++i) bare.frame(kFrame);
    EXPECT_NE(bare.system<engine::Animation>(), nullptr);
    const auto* a = bare.scene()->find("/A")->getComponent<engine::Animator>();
    EXPECT_NEAR(a->normalizedTime(), 0.25, 1e-9);  // half a second of the 2 s idle loop
}

// Animators of one graph asset that play in step share the pose sampled first in a
// frame; one out of step, or of another graph, samples its own. Each pose is the very
// one (to the bit) that an engine where nothing can be shared gives.
TEST_F(AnimatorTest, AnimatorsInStepShareTheirPoseAndNoOtherDoes) {
    // Makes a scene from pairs of object name and graph asset, so both engines below get the same
    // kind of document.
    const auto scene = [](const std::vector<std::pair<std::string, std::string>>& objects) {
        json doc = {{"format", "bayguard-scene/1"}, {"name", "f"}, {"objects", json::array()}};
        for (const auto& [name, graph] : objects)
            doc["objects"].push_back({{"name", name}, {"components", {{{"type", "Animator"}, {"graph", graph}}}}});
        return doc;
    };
    // A and B will play in step and may share a pose. C has the same graph but starts later, and D
    // plays another graph, so neither may take A's pose.
    loadScene(scene({{"A", "anim/stepper"}, {"B", "anim/stepper"}, {"C", "anim/stepper"}, {"D", "anim/stepper_wide"}}));
    engine::Engine alone(anim_test::quietConfig());
    alone.addSystem(std::make_unique<engine::Animation>(alone));
    // The reference engine leaves out B, the one object that could share with another.
    alone.switchScene(engine::buildScene(alone, scene({{"A", "anim/stepper"}, {"C", "anim/stepper"}, {"D", "anim/stepper_wide"}}), "f.json"));
    const auto of = [](engine::Engine& e, const char* path) { return e.scene()->find(path)->getComponent<engine::Animator>(); };
    // Compares bytes, because a tolerance would hide a pose that was merely close. The sizes are
    // compared first so that memcmp does not read past the shorter pose.
    const auto same = [](const engine::Animator* a, const engine::Animator* b) {
        return a->pose().size() == b->pose().size() &&
               std::memcmp(a->pose().data(), b->pose().data(), a->pose().size() * sizeof(engine::Quat)) == 0;
    };
    for (const char* walker : {"/A", "/B", "/D"}) of(engine, walker)->setBool("Walk", true);
    for (const char* walker : {"/A", "/D"}) of(alone, walker)->setBool("Walk", true);
    for (int frame = 0; frame < 90; ++frame) {
        // C starts to walk 7 frames after A, in both engines at the same frame, so from here on it
        // plays the same state at another time.
        if (frame == 7) {
            of(engine, "/C")->setBool("Walk", true);
            of(alone, "/C")->setBool("Walk", true);
        }
        engine.frame(kFrame);
        alone.frame(kFrame);
        // An assert rather than an expect: the first differing frame is the useful one, and the
        // frames after it would most likely fail as well.
        ASSERT_TRUE(same(of(engine, "/A"), of(alone, "/A"))) << "frame " << frame;
        // B has no twin in the other engine. It is in step with A, so A's pose there is the right
        // answer for it.
        ASSERT_TRUE(same(of(engine, "/B"), of(alone, "/A"))) << "frame " << frame;
        ASSERT_TRUE(same(of(engine, "/C"), of(alone, "/C"))) << "frame " << frame;
        ASSERT_TRUE(same(of(engine, "/D"), of(alone, "/D"))) << "frame " << frame;
    }
    // Guards the test itself: if these poses were equal at the end, a pose wrongly shared between
    // them would have gone unnoticed above.
    EXPECT_FALSE(same(of(engine, "/A"), of(engine, "/C")));
    EXPECT_FALSE(same(of(engine, "/A"), of(engine, "/D")));
}

// ---- graph assets -------------------------------------------------------------------

TEST_F(AnimatorTest, GraphAssetsLoadOncePerEngine) {
    // Both Animators name the same asset, and one of them applies root motion: the graph is
    // shared, while settings, parameters and playback belong to each component.
    loadScene(json::parse(R"({ "format": "bayguard-scene/1", "name": "f", "objects": [
        { "name": "A", "components": [ { "type": "Animator", "graph": "anim/walker", "applyRootMotion": true } ] },
        { "name": "B", "components": [ { "type": "Animator", "graph": "anim/walker" } ] } ] })"));
    auto* a = engine.scene()->find("/A")->getComponent<engine::Animator>();
    auto* b = engine.scene()->find("/B")->getComponent<engine::Animator>();
    ASSERT_TRUE(a->graph);
    // Compares the pointers, so two equal graphs loaded separately would fail.
    EXPECT_EQ(a->graph, b->graph);
    EXPECT_EQ(a->graph->name, "anim/walker");
    EXPECT_EQ(engine::inspectLine(engine, "/A:Animator.graph"), "inspect /A:Animator.graph = \"anim/walker\"");
    a->setBool("Walk", true);
    frames(60);
    EXPECT_EQ(a->currentStateName(), "Walk");
    EXPECT_NEAR(engine.scene()->find("/A")->transform.position().z, 1.0, 1e-3);
    // Setting "Walk" on A must not reach B through the graph they share.
    EXPECT_EQ(b->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, BadGraphFieldsNameTheSceneFieldOrTheGraphFile) {
    const std::string field = "fixture.json: /objects/0/components/0/graph: ";
    // Paths are built with the same function the messages use, so the expected text holds wherever
    // the test folder lies.
    const std::string none = engine::shownPath(BAYGUARD_TEST_DIR "/fixtures/anim/none.json");
    const std::string broken = engine::shownPath(BAYGUARD_TEST_DIR "/fixtures/anim/broken.json");
    // Where the fault lies decides which place is named. A wrong name or type is reported at the
    // scene's field. A fault inside a graph file is reported at that file, with the scene field
    // added in brackets. A fault in an inline graph extends the scene's own path, as in
    // /graph/states.
    const std::pair<json, std::string> cases[] = {
        {"anim/none", field + "no animation graph \"anim/none\": " + none + " does not exist"},
        {"../secret", field + "an animation graph is named by its path under the content folder, like \"anim/robot\""},
        {"anim/broken", broken + ": /states/1/length: a state's length is above 0 seconds (the animation graph of fixture.json "
                                 "/objects/0/components/0/graph)"},
        {42, field + "expected an animation graph name like \"anim/robot\" or an inline animation graph like {\"states\": [...], ...}, got an integer"},
        {json::parse(R"({ "states": [] })"),
         "fixture.json: /objects/0/components/0/graph/states: expected a non-empty array of states, got an array"},
    };
    for (const auto& [graph, message] : cases) {
        SCOPED_TRACE(graph.dump());
        try {
            load({{"graph", graph}});
            // Reached when a bad graph was accepted; the loop goes on to the remaining cases.
            ADD_FAILURE() << "loaded";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
