// Game time, the time scale, physics steps, timed routines and named calls.
#include <gtest/gtest.h>

#include "engine/core/singleton.h"
#include "recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Routine;

namespace {

// The hook is public here, and the count is the component's only state, so a test can compare it
// with the game time that has passed.
class Steps : public engine::Component {
public:
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

class Waiter : public engine::Component {
public:
    std::vector<std::string> seen;
    bool flag = false;

    Routine waitSeconds(double s) {
        seen.push_back("begin");
        co_await engine::WaitSeconds{s};
        // std::to_string rounds to six decimals before the cut, so a sum of frames a hair under
        // one second still gives "1.000000" and then "1.00". The four characters hold two decimals
        // only while the time is below 10.
        seen.push_back("after " + std::to_string(engine().time().time).substr(0, 4));
    }
    Routine everyFrame(int n) {
        // The entry comes before the wait, so the first is written as soon as the routine starts
        // and n entries need only n - 1 resumptions.
        for (int i = 0; i < n; ++i) {
            seen.push_back("frame " + std::to_string(engine().time().frame));
            co_await engine::WaitFrame{};
        }
    }
    Routine untilFlag() {
        // The condition captures only the component's pointer and reads the flag anew at each
        // check, so the component has to outlive the wait.
        co_await engine::WaitUntil{[this] { return flag; }};
        seen.push_back("flag");
    }
    Routine inner() {
        seen.push_back("inner begin");
        co_await engine::WaitSeconds{0.5};
        seen.push_back("inner end");
    }
    Routine outer() {
        seen.push_back("outer begin");
        // Awaiting a Routine runs it as part of this one: "outer end" cannot be written until
        // inner() has passed its own timed wait and returned.
        co_await inner();
        seen.push_back("outer end");
    }
};

class TimeTest : public ::testing::Test {
protected:
    // Recorder's methods get their string names here, and the tests below pass those names to
    // invoke. This runs before each test, after the engine member is built, so the registration is
    // repeated within one process.
    void SetUp() override { test::registerTestTypes(); }
    Engine e{test::quietConfig()};
};

// The 1.0 s frame advances game time by only 1/3 s, while unscaled time takes it whole. The second
// frame adds 0.1 * 0.5 = 0.05 to game time and 0.1 to unscaled time, hence 1.1.
TEST_F(TimeTest, FrameTimeIsCappedAndScaled) {
    e.frame(1.0);
    EXPECT_NEAR(e.time().deltaTime, 1.0 / 3.0, 1e-9);
    e.setTimeScale(0.5);
    e.frame(0.1);
    EXPECT_NEAR(e.time().deltaTime, 0.05, 1e-9);
    EXPECT_NEAR(e.time().unscaledTime, 1.1, 1e-9);
    EXPECT_NEAR(e.time().time, 1.0 / 3.0 + 0.05, 1e-9);
}

TEST_F(TimeTest, PhysicsStepsFollowGameTimeAndStopAtTimeScaleZero) {
    Steps& s = e.createObject("S").addComponent<Steps>();
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    EXPECT_EQ(s.steps, 50) << "one second of game time is fifty 0.02 s steps";
    e.setTimeScale(0);
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    EXPECT_EQ(s.steps, 50);
}

TEST_F(TimeTest, RoutineRunsAtOnceUpToItsFirstWaitThenResumesOnTime) {
    Waiter& w = e.createObject("W").addComponent<Waiter>();
    // No frame has run when "begin" is checked, so startRoutine itself must execute the body up to
    // its first co_await.
    w.startRoutine(w.waitSeconds(1.0));
    EXPECT_EQ(w.seen, (std::vector<std::string>{"begin"}));
    // 59 frames make about 0.983 s, just short of the wait; the 60th brings it to one second.
    test::runFrames(e, 59);
    EXPECT_EQ(w.seen.size(), 1u);
    e.frame(1.0 / 60);
    EXPECT_EQ(w.seen.back(), "after 1.00");
}

TEST_F(TimeTest, TimeScaleZeroFreezesWaitsAndCallsButNotFrameWaits) {
    test::Recorder& r = e.createObject("R").addComponent<test::Recorder>();
    r.recordUpdates = false;
    Waiter& w = e.createObject("W").addComponent<Waiter>();
    r.invoke("Count", 0.5);
    w.startRoutine(w.waitSeconds(0.5));
    w.startRoutine(w.everyFrame(3));
    e.setTimeScale(0);
    r.invokeRepeating("Count", 0, 1);  // due at once, but not while paused
    test::runFrames(e, 120);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(std::count(w.seen.begin(), w.seen.end(), "begin"), 1);
    // One "begin" and three "frame" entries make four. A timed wait that ran on during the pause
    // would have added an "after" entry.
    EXPECT_EQ(w.seen.size(), 4u) << "frame waits go on at time scale 0";
    e.setTimeScale(1);
    // 31 frames are about 0.517 s of game time: past the 0.5 s delay, but well short of the second
    // repeat, due a second after the first.
    test::runFrames(e, 31);
    EXPECT_EQ(r.calls, 2) << "the delayed call and the first repeat";
    // rfind with position 0 can match only at the start of the string, so this is a prefix test.
    EXPECT_EQ(w.seen.back().rfind("after", 0), 0u);
}

TEST_F(TimeTest, RepeatingCallCountsOncePerSecondAndCancelStopsIt) {
    test::Recorder& r = e.createObject("R").addComponent<test::Recorder>();
    r.recordUpdates = false;
    r.invokeRepeating("Count", 0, 1.0);
    e.frame(1.0 / 60);
    EXPECT_EQ(r.calls, 1) << "a first delay of 0 calls in the first frame";
    // Five more seconds bring five more calls on top of the first: 1 + 5 = 6.
    test::runFrames(e, 5 * 60);
    EXPECT_EQ(r.calls, 6);
    EXPECT_TRUE(r.isInvoking("Count"));
    r.cancelInvoke("Count");
    test::runFrames(e, 120);
    EXPECT_EQ(r.calls, 6);
    EXPECT_FALSE(r.isInvoking("Count"));
}

TEST_F(TimeTest, NamedCallsGoOnWhileInactiveAndEndWithTheComponent) {
    GameObject& g = e.createObject("R");
    test::Recorder& r = g.addComponent<test::Recorder>();
    r.recordUpdates = false;
    r.invokeRepeating("Count", 0.1, 0.1);
    g.setActive(false);
    // About 0.517 s holds the calls due at 0.1, 0.2, 0.3, 0.4 and 0.5. The 31st frame keeps the
    // last of them clear of rounding at exactly 0.5 s.
    test::runFrames(e, 31);
    EXPECT_EQ(r.calls, 5);
    e.destroy(g);
    // The frame carries out the destruction, after which g and r refer to nothing; that is why no
    // count is read from here on.
    e.frame(1.0 / 60);
    test::runFrames(e, 30);  // must not touch the destroyed component
}

TEST_F(TimeTest, RoutinesStopWhenTheirObjectIsDeactivated) {
    GameObject& g = e.createObject("W");
    Waiter& w = g.addComponent<Waiter>();
    w.startRoutine(w.waitSeconds(0.2));
    w.startRoutine(w.untilFlag(), "flag");
    g.setActive(false);
    // The flag is raised while the object is off, so a routine that was merely paused would write
    // "flag" once the object is active again. Likewise 30 frames outlast the 0.2 s wait.
    w.flag = true;
    g.setActive(true);
    test::runFrames(e, 30);
    EXPECT_EQ(w.seen, (std::vector<std::string>{"begin"}));
    w.startRoutine(w.untilFlag(), "flag");
    // The flag is already true, yet nothing is written before the stop: WaitUntil has to suspend
    // once even when its condition holds at the start.
    w.stopRoutine("flag");
    test::runFrames(e, 2);
    EXPECT_EQ(w.seen.size(), 1u);
}

TEST_F(TimeTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    Waiter& w = e.createObject("W").addComponent<Waiter>();
    w.startRoutine(w.outer());
    EXPECT_EQ(w.seen, (std::vector<std::string>{"outer begin", "inner begin"}));
    test::runFrames(e, 31);
    EXPECT_EQ(w.seen, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

TEST_F(TimeTest, ARoutineDroppedWhileItWaitsOnAConditionThatOwnsMemoryFreesItOnce) {
    struct Holder : engine::Component {
        // Taken by value, so the coroutine keeps its own reference to the counter, and use_count
        // shows whether its state has been freed.
        Routine waitOn(std::shared_ptr<int> flag) {
            auto raised = [flag] { return *flag > 0; };  // owns memory: a named local
            co_await engine::WaitUntil{raised};
            co_await engine::WaitWhile{raised};
        }
    };
    auto flag = std::make_shared<int>(0);
    GameObject& g = e.createObject("H");
    Holder& h = g.addComponent<Holder>();
    h.startRoutine(h.waitOn(flag));
    test::runFrames(e, 3);
    EXPECT_GT(flag.use_count(), 1) << "the waiting condition holds its capture";
    e.destroy(g);
    e.frame(1.0 / 60);
    EXPECT_EQ(flag.use_count(), 1) << "released exactly once when the routine went with its object";
    *flag = 1;
    // With the value now 1 the first wait lets the routine through, and it stays suspended in
    // WaitWhile, the other kind of condition wait.
    GameObject& g2 = e.createObject("H2");
    Holder& h2 = g2.addComponent<Holder>();
    h2.startRoutine(h2.waitOn(flag));
    test::runFrames(e, 2);
    e.switchScene(std::make_unique<engine::Scene>(e, "next"));  // dropped mid-WaitWhile by a scene switch
    EXPECT_EQ(flag.use_count(), 1);
}

TEST_F(TimeTest, RoutineOnInactiveObjectDoesNotStart) {
    GameObject& g = e.createObject("W");
    Waiter& w = g.addComponent<Waiter>();
    g.setActive(false);
    w.startRoutine(w.waitSeconds(0.1));
    // waitSeconds() was called, yet not even "begin" is there: calling the coroutine only creates
    // it, and startRoutine declines to run it on an inactive object.
    EXPECT_TRUE(w.seen.empty());
}

class Controller : public engine::SingletonPattern<Controller> {};

TEST_F(TimeTest, SingletonFindsTheNewScenesInstanceAfterAReload) {
    engine::registerType<Controller>("Controller");
    // The cached instance is reached through the class, not through an engine, so it is cleared
    // before this engine's scenes are looked at.
    Controller::resetInstance();
    auto first = std::make_unique<engine::Scene>(e, "one");
    first->createObject("Ctl").addComponent<Controller>();
    e.switchScene(std::move(first));
    Controller* a = Controller::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().name, "Ctl");
    EXPECT_EQ(Controller::Instance(), a) << "cached";

    auto second = std::make_unique<engine::Scene>(e, "two");
    // The inactive candidate is made first, so a search that ignored activity would return it
    // instead of Ctl2.
    GameObject& off = second->createObject("Off");
    off.addComponent<Controller>();
    off.setActive(false);
    second->createObject("Ctl2").addComponent<Controller>();
    e.switchScene(std::move(second));
    // The pointer cached above belonged to scene "one", which the switch has replaced; returning
    // it again would be a dangling access.
    Controller* b = Controller::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject().name, "Ctl2") << "the first active one";

    e.switchScene(std::make_unique<engine::Scene>(e, "empty"));
    Controller* c = Controller::Instance();
    ASSERT_NE(c, nullptr) << "made when there is none";
    EXPECT_EQ(c->gameObject().name, "Controller");
    // The object made on demand is put into the current scene as a root, and the earlier
    // Instance() call made exactly one.
    EXPECT_EQ(e.scene()->roots().size(), 1u);
}

}  // namespace
