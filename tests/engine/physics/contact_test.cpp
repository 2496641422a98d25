// Contact events: trigger enter, stay and exit as a body passes through, exits when an
// object is switched off, events on both the collider's and the body's objects,
// collision enter and exit, and the trigger relay's bindings.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/colliders.h"
#include "physics_fixture.h"

namespace {

using physics_test::Contact;
using physics_test::kFloor;
using physics_test::scene;
using physics_test::World;

// Goes in as the second argument of scene(), in place of its default gravity of -9.81, so a body
// given a velocity keeps it and its position after n steps can be worked out by hand.
constexpr const char* kNoGravity = R"({"gravity": [0, 0, 0]})";

// A trigger cube 2 across at the origin and a small ball to send through it.
std::string triggerAndBall(const std::string& ballBody = R"({"type": "RigidBody"})") {
    return scene(R"({"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                        {"type": "ContactLog"}]},
                    {"name": "Ball", "position": [-3, 0, 0], "components": [)" +
                     ballBody + R"(, {"type": "SphereCollider", "radius": 0.25}, {"type": "ContactLog"}]})",
                 kNoGravity);
}

// Keeps the order of the log, so the first element is the earliest step at which that kind was
// heard. An event that never came gives an empty vector, so callers check the size before they
// index.
std::vector<int> stepsOf(const std::vector<Contact>& events, const std::string& kind) {
    std::vector<int> out;
    for (auto& e : events)
        if (e.kind == kind) out.push_back(e.step);
    return out;
}

TEST(Trigger, BodyPassingThroughGetsOneEnterAStayEveryStepAndOneExit) {
    World w(triggerAndBall());
    w.body("/Ball").setVelocity({5, 0, 0});  // 0.1 per step
    // If an event never came, its value would stay 0, which lies outside both ranges checked at
    // the end.
    float enterX = 0, exitX = 0;
    for (int i = 0; i < 80; ++i) {
        // The log only grows, so the size taken before the frame marks where this frame's events
        // begin. The position is read after the frame, which makes enterX and exitX positions at
        // the end of the step that reported the event.
        std::size_t before = w.log("/Gate").events.size();
        w.frame();
        for (std::size_t k = before; k < w.log("/Gate").events.size(); ++k) {
            const auto& e = w.log("/Gate").events[k];
            if (e.kind == "trigger enter") enterX = w.object("/Ball").transform.position().x;
            if (e.kind == "trigger exit") exitX = w.object("/Ball").transform.position().x;
        }
    }
    for (const char* who : {"/Gate", "/Ball"}) {
        const auto& events = w.log(who).events;
        auto enters = stepsOf(events, "trigger enter"), stays = stepsOf(events, "trigger stay");
        auto exits = stepsOf(events, "trigger exit");
        ASSERT_EQ(enters.size(), 1u) << who;
        ASSERT_EQ(exits.size(), 1u) << who;
        // Enter and exit take a step each and are not accompanied by a stay. With an enter at step
        // 18 and an exit at step 43, for example, there must be 43 - 18 - 1 = 24 stays, at steps
        // 19 to 42.
        ASSERT_EQ(static_cast<int>(stays.size()), exits[0] - enters[0] - 1) << who << ": a stay at every step between";
        for (std::size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i], enters[0] + 1 + static_cast<int>(i));
        EXPECT_EQ(w.log(who).count("collision enter"), 0) << "a trigger never collides";
    }
    // Reading front() relies on the assertions above, which have shown that both logs hold events.
    // The first one is the enter.
    EXPECT_EQ(w.log("/Gate").events.front().other, "Ball");
    EXPECT_EQ(w.log("/Gate").events.front().otherBody, "Ball");
    EXPECT_EQ(w.log("/Ball").events.front().otherBody, "") << "the gate has no body";
    // The ball's surface reaches the gate at x = -1.25 and leaves it at 1.25; contacts are
    // seen at most a step late.
    EXPECT_GE(enterX, -1.25f);
    // The ball moves 0.1 per step, so its centre is at -1.3 after 17 steps and -1.2 after 18. The
    // margin of 0.21 allows for the step in which it crosses, one step of delay and a little
    // rounding, so -1.2 and -1.1 both pass.
    EXPECT_LE(enterX, -1.25f + 0.21f);
    EXPECT_GE(exitX, 1.25f);
    EXPECT_LE(exitX, 1.25f + 0.21f);
    EXPECT_NEAR(w.object("/Ball").transform.position().x, -3 + 80 * 0.1f, 1e-3f) << "the trigger did not slow it";
}

// Here the transform is written before each frame and the body is never given a velocity, so the
// contact must be found from the position alone. Sixty moves of 0.1 carry the ball from -3 to 3,
// well past the far side at 1.25.
TEST(Trigger, KinematicBodyMovedByCodeTriggersToo) {
    World w(triggerAndBall(R"({"type": "RigidBody", "isKinematic": true})"));
    for (int i = 0; i < 60; ++i) {
        w.object("/Ball").transform.translate({0.1f, 0, 0});
        w.frame();
    }
    EXPECT_EQ(w.log("/Gate").count("trigger enter"), 1);
    EXPECT_EQ(w.log("/Gate").count("trigger exit"), 1);
}

// Neither object has a RigidBody, and with no position given both sit in the same place. They
// overlap from the first frame, so the empty logs come from the lack of a body and not from
// distance.
TEST(Trigger, TwoStaticCollidersNeverMeet) {
    World w(scene(R"({"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                        {"type": "ContactLog"}]},
                     {"name": "Post", "components": [{"type": "BoxCollider"}, {"type": "ContactLog"}]})"));
    w.frames(5);
    EXPECT_TRUE(w.log("/Gate").events.empty());
    EXPECT_TRUE(w.log("/Post").events.empty());
}

struct OffCase {
    // Becomes the last part of the test's name through the generator below, so it must be unique
    // in the suite and hold only letters, digits and underscores.
    const char* name;
    const char* switchedOff;  // whose object goes inactive
    const char* told;         // who must hear the exit
};

// Holds no state of its own. Each case builds a fresh World, so the two directions cannot affect
// each other.
class SwitchOff : public ::testing::TestWithParam<OffCase> {};

TEST_P(SwitchOff, DeactivationEndsTheContactWithAnExit) {
    World w(triggerAndBall(R"({"type": "RigidBody", "isKinematic": true})"));
    // A kinematic body without gravity stays where it is put, so the ball remains in the middle of
    // the gate and only setActive can end the contact.
    w.object("/Ball").transform.setPosition({0, 0, 0});
    w.frames(3);
    // The reference is kept across the switching off and on. That works because the log belongs to
    // the object that stays active, not to the one being switched.
    auto& told = w.log(GetParam().told);
    ASSERT_EQ(told.count("trigger enter"), 1);
    ASSERT_EQ(told.count("trigger exit"), 0);
    w.object(GetParam().switchedOff).setActive(false);
    // No frame runs between setActive(false) and this check, so the exit has to be delivered
    // inside the call and not at the next physics step.
    EXPECT_EQ(told.count("trigger exit"), 1) << "at once, while the other object can still be named";
    // substr(1) drops the leading slash of the path, turning "/Ball" into the object name "Ball"
    // that the log records.
    EXPECT_EQ(told.events.back().other, std::string(GetParam().switchedOff).substr(1));
    std::size_t n = told.events.size();
    w.frames(3);
    EXPECT_EQ(told.events.size(), n) << "no more stays";
    w.object(GetParam().switchedOff).setActive(true);
    w.frames(2);
    // The log still holds the first enter, so a total of 2 means exactly one new enter after the
    // object came back.
    EXPECT_EQ(told.count("trigger enter"), 2) << "back in the world, back in the trigger";
}

INSTANTIATE_TEST_SUITE_P(Sides, SwitchOff,
                         ::testing::Values(OffCase{"ball_off", "/Ball", "/Gate"}, OffCase{"gate_off", "/Gate", "/Ball"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Trigger, EventsReachTheCollidersObjectAndTheBodysObjectOnce) {
    World w(scene(R"({"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                        {"type": "ContactLog"}]},
                     {"name": "Car", "position": [-3, 0, 0], "components": [{"type": "RigidBody", "useGravity": false},
                        {"type": "SphereCollider", "radius": 0.25}, {"type": "ContactLog"}],
                      "children": [{"name": "Bumper", "position": [0.5, 0, 0], "tag": "Player", "components": [
                        {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "ContactLog"}]}]})",
                  kNoGravity));
    // The bumper's front face starts at -3 + 0.5 + 0.1 = -2.4 and has 1.4 to go to the gate's face
    // at -1, which is 14 steps. The sphere's front starts at -2.75 and has 1.75 to go, so it needs
    // 18. Stopping after 16 frames catches the moment when only the bumper is inside.
    w.body("/Car").setVelocity({5, 0, 0});  // the bumper reaches the gate at step 14, the sphere at 18
    w.frames(16);
    // The bumper reaches the gate first: the bumper and the car hear of it, the car once.
    const auto& car = w.log("/Car").events;
    const auto& bumper = w.log("/Car/Bumper").events;
    ASSERT_FALSE(bumper.empty());
    EXPECT_EQ(bumper.front().kind, "trigger enter");
    EXPECT_EQ(bumper.front().self, "Bumper");
    EXPECT_EQ(bumper.front().other, "Gate");
    ASSERT_FALSE(car.empty());
    EXPECT_EQ(car.front().kind, "trigger enter");
    // The log is the car's, but self names the object of the collider that was touched, which is
    // the child. A handler on a body can therefore tell which of its colliders was hit.
    EXPECT_EQ(car.front().self, "Bumper") << "the body's object hears of its child's contact";
    EXPECT_EQ(car.front().step, bumper.front().step);
    // Counts all the car's events in the step of its first one. A second delivery by way of the
    // child would make this 2.
    EXPECT_EQ(std::count_if(car.begin(), car.end(), [&](const Contact& e) { return e.step == car.front().step; }), 1);
    w.frames(6);
    // Now the car's own sphere is in too: the car hears that once, the bumper does not.
    int carEnters = w.log("/Car").count("trigger enter");
    // One enter for the bumper and one for the sphere: enters are told for each collider, not once
    // for the whole body.
    EXPECT_EQ(carEnters, 2);
    EXPECT_EQ(w.log("/Car/Bumper").count("trigger enter"), 1);
    // The gate hears each collider of the car, with the car as their body.
    const auto& gate = w.log("/Gate").events;
    ASSERT_GE(gate.size(), 2u);
    EXPECT_EQ(gate[0].other, "Bumper");
    EXPECT_EQ(gate[0].otherBody, "Car");
}

TEST(Collision, BallLandingAndLeavingTellsBothSides) {
    // kFloor is a plain char pointer, so it is made a string before the join. The text added
    // begins with a comma because it continues the list of objects that scene() wraps in brackets.
    World w(scene(std::string(kFloor) + R"(,
        {"name": "Ball", "position": [0, 2, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"},
            {"type": "ContactLog"}]})"));
    // The shared floor text has no log component, and w.log("/Floor") throws without one. It is
    // added before the first frame so that the landing is not missed.
    w.object("/Floor").addComponent<physics_test::ContactLog>();
    // Falling even the full 2 units takes about 0.64 s, or 32 steps of 0.02 s, so 60 frames leave
    // time to land and settle. Settling must not produce a second enter.
    w.frames(60);
    EXPECT_EQ(w.log("/Ball").count("collision enter"), 1);
    EXPECT_EQ(w.log("/Floor").count("collision enter"), 1);
    EXPECT_EQ(w.log("/Ball").events.front().other, "Floor");
    EXPECT_EQ(w.log("/Ball").count("trigger stay"), 0);
    // After 10 steps, or 0.2 s, the ball has risen about 5 * 0.2 - 0.5 * 9.81 * 0.04 = 0.8 and is
    // still going up. It has left the floor and cannot have landed again when the exits are
    // counted.
    w.body("/Ball").setVelocity({0, 5, 0});
    w.frames(10);
    EXPECT_EQ(w.log("/Ball").count("collision exit"), 1);
    EXPECT_EQ(w.log("/Floor").count("collision exit"), 1);
}

TEST(Collision, ContactCarriesPointNormalAndRelativeVelocity) {
    // A type local to this test cannot be named in the scene's JSON, so it is added in code below.
    // It copies the first contact, because the values are read only after the frames have run, and
    // it counts every call so that a repeated enter shows up.
    struct Probe : engine::Component {
        engine::Collision seen;
        int n = 0;
        void onCollisionEnter(const engine::Collision& c) override {
            if (n++ == 0) seen = c;
        }
    };
    World w(scene(std::string(kFloor) + R"(,
        {"name": "Ball", "position": [0, 1.5, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]})"));
    auto& probe = w.object("/Ball").addComponent<Probe>();
    w.frames(40);
    ASSERT_EQ(probe.n, 1);
    EXPECT_NEAR(probe.seen.point.y, 0, 0.05f);
    EXPECT_NEAR(probe.seen.normal.y, 1, 1e-3f) << "from the floor towards the ball";
    // The velocity must be the one before the contact stopped the ball. A falling body passes a
    // speed of 2 after only about 0.2 units, so the bound is loose for the fall yet fails if the
    // speed after landing were reported.
    EXPECT_LT(probe.seen.relativeVelocity.y, -2.0f) << "the ball was falling onto the floor";
}

TEST(TriggerRelay, FiresItsBindingsForTheTaggedColliderOnly) {
    World w(scene(R"({"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                        {"type": "TriggerRelay", "tag": "Player",
                         "onEnter": [{"call": "Log.Write", "arg": "gate: in"}],
                         "onExit": [{"call": "Log.Write", "arg": "gate: out"}, {"target": "/Lamp", "call": "GameObject.SetActive", "arg": false}]}]},
                     {"name": "Lamp"},
                     {"name": "Hero", "tag": "Player", "position": [-3, 0, 0], "components": [{"type": "RigidBody"},
                        {"type": "SphereCollider", "radius": 0.25}]},
                     {"name": "Crowd", "position": [-3, 0, 3], "components": [{"type": "RigidBody"},
                        {"type": "SphereCollider", "radius": 0.25}],
                      "children": [{"name": "Gate2", "components": [{"type": "BoxCollider", "size": [0.1, 0.1, 0.1], "isTrigger": true}]}]})",
                  kNoGravity));
    w.body("/Hero").setVelocity({5, 0, 0});
    // At its starting z of 3 the crowd would pass the gate, which ends at z = 1. Moved to 0.5 it
    // goes through at the same time as the hero, so the single lines counted below show the tag at
    // work and not a miss.
    w.object("/Crowd").transform.setPosition({-3, 0, 0.5f});  // crosses the gate beside the hero
    w.body("/Crowd").setVelocity({5, 0, 0});
    // Sixty steps of 0.1 bring the hero from -3 to 3, so both the enter and the exit are over
    // before the log is read.
    w.frames(60);
    const auto& lines = w.engine.log().lines();
    // Looks for the text anywhere in a line, so whatever else the log puts on the line does not
    // matter.
    auto count = [&](const char* text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("gate: in"), 1);
    EXPECT_EQ(count("gate: out"), 1);
    // The lamp is the second binding of onExit, so this also shows that the list is carried on
    // past its first entry.
    EXPECT_FALSE(w.object("/Lamp").activeSelf());
}

}  // namespace

namespace {

// The pad covers heights 0 to 1 and the crate starts with its centre at 1, so they overlap from
// the start and the crate settles on the floor without leaving the pad.
TEST(Trigger, SleepingBodyStaysInsideUntilItLeaves) {
    World w(scene(std::string(physics_test::kFloor) + R"(,
        {"name": "Pad", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "size": [3, 1, 3], "isTrigger": true},
            {"type": "ContactLog"}]},
        {"name": "Crate", "position": [0, 1, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})"));
    w.frames(250);
    ASSERT_TRUE(w.body("/Crate").isSleeping()) << "resting bodies sleep";
    auto& pad = w.log("/Pad");
    EXPECT_EQ(pad.count("trigger enter"), 1);
    EXPECT_EQ(pad.count("trigger exit"), 0);
    int stays = pad.count("trigger stay");
    w.frames(10);
    // The count must grow by exactly one per frame although the crate no longer moves. Leaving
    // sleeping bodies out of the contact pass would freeze it.
    EXPECT_EQ(pad.count("trigger stay"), stays + 10) << "a sleeping body is still inside";
    // Setting a velocity has to wake the crate. It must travel 1.5 + 0.25 = 1.75 to clear the
    // pad's edge, and 30 steps at speed 6 would cover 3.6 without friction, which leaves room for
    // braking on the floor.
    w.body("/Crate").setVelocity({0, 0, 6});
    w.frames(30);
    EXPECT_EQ(pad.count("trigger exit"), 1);
}

}  // namespace

namespace {

TEST(Trigger, StaticTriggerMovedAwayFromASleepingBodyEndsTheContact) {
    World w(scene(std::string(physics_test::kFloor) + R"(,
        {"name": "Pad", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "size": [3, 1, 3], "isTrigger": true},
            {"type": "ContactLog"}]},
        {"name": "Crate", "position": [0, 1, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})"));
    w.frames(250);
    ASSERT_TRUE(w.body("/Crate").isSleeping());
    // Neither side is moved by the simulation here: the crate sleeps and the pad has no body. The
    // exit depends on the changed transform of a static collider being noticed. At x = 10 the pad
    // begins at 8.5, far from the crate.
    w.object("/Pad").transform.setPosition({10, 0.5f, 0});
    w.frames(2);
    EXPECT_EQ(w.log("/Pad").count("trigger exit"), 1);
}

TEST(Collision, SleepingBodyFallsWhenItsFloorGoes) {
    World w(scene(R"({"name": "Shelf", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "size": [4, 0.2, 4]}]},
                     {"name": "Crate", "position": [0, 2.6, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"},
                        {"type": "ContactLog"}]})"));
    w.frames(250);
    ASSERT_TRUE(w.body("/Crate").isSleeping());
    float y = w.object("/Crate").transform.position().y;
    w.object("/Shelf").setActive(false);
    // Checked before any frame runs, so switching the shelf off must itself report the exit.
    EXPECT_EQ(w.log("/Crate").count("collision exit"), 1);
    w.frames(20);
    // In 20 steps, or 0.4 s, free fall covers about 0.78, so a drop of more than 0.5 is reached
    // only if the crate wakes nearly at once.
    EXPECT_LT(w.object("/Crate").transform.position().y, y - 0.5f) << "woken, it falls";
    w.object("/Shelf").setActive(true);
    // The shelf is moved before the next frame, so no step runs with it at its old height. The
    // crate is still above y = 1 after the five frames, far from -10, and its only enter remains
    // the first landing.
    w.object("/Shelf").transform.setPosition({0, -10, 0});
    w.frames(5);
    EXPECT_EQ(w.log("/Crate").count("collision enter"), 1) << "the shelf came back elsewhere";
}

}  // namespace

namespace {

// Handlers that change who listens while a contact is being told: the components that
// hear an event are those the object had when its delivery began, minus any destroyed
// meanwhile, step after step (the list is kept between steps).
class Ear : public engine::Component {
public:
    // Not owned. It must be set before the first event arrives, since heard() uses it without a
    // check.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    // Optional reaction, run after the line is written, so the journal shows the event ahead of
    // anything the reaction causes.
    std::function<void(Ear&, const std::string& kind)> then;

private:
    void onTriggerStay(const engine::Collision&) override { heard("stay"); }
    void onTriggerExit(const engine::Collision&) override { heard("exit"); }
    void heard(const std::string& kind) {
        // physicsTime divided by the step may come out slightly under a whole number, so it is
        // rounded and not cut off.
        int step = static_cast<int>(std::lround(engine().time().physicsTime / engine().time().physicsStep));
        // The line has the form "12 gate stay". The tests cut it at the first space to separate
        // the step from the rest, so the number must come first.
        journal->push_back(std::to_string(step) + " " + name + " " + kind);
        // This must stay the last statement: a reaction may destroy the object that holds this
        // component, after which no member can be read.
        if (then) then(*this, kind);
    }
};

struct Ears {
    World w{scene(R"({"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
                     {"name": "Ball", "components": [{"type": "RigidBody", "useGravity": false},
                        {"type": "SphereCollider", "radius": 0.25}]})",
                  kNoGravity)};
    std::vector<std::string> journal;
    // Listeners on one object hear an event in the order they were added, and the expected lists
    // rely on that. Each one points at this object's journal, so an Ears must not be copied or
    // moved once add() has been called.
    Ear& add(const std::string& object, const std::string& name) {
        auto& e = w.object(object).addComponent<Ear>();
        e.journal = &journal;
        e.name = name;
        return e;
    }
    [[nodiscard]] std::vector<std::string> linesOfStep(int step) const {
        std::vector<std::string> out;
        // The prefix includes the space after the number, so asking for step 1 does not also pick
        // up "12 a stay".
        for (const auto& l : journal)
            if (l.rfind(std::to_string(step) + " ", 0) == 0) out.push_back(l.substr(l.find(' ') + 1));
        return out;
    }
};

TEST(TriggerListeners, AddedMeanwhileHearFromTheNextStepAndDestroyedOnesNoMore) {
    Ears t;
    int stays = 0, addedAt = 0, killedAt = 0;
    // The steps of the third and sixth stay are recorded as they happen, so the test does not
    // depend on the step at which the ball is first found in the gate. An Ear has no enter hook,
    // so the count starts with the first stay.
    t.add("/Gate", "a").then = [&](Ear& self, const std::string&) {
        ++stays;
        if (stays == 3) {
            addedAt = static_cast<int>(std::lround(self.engine().time().physicsTime / self.engine().time().physicsStep));
            auto& c = self.gameObject().addComponent<Ear>();
            c.journal = &t.journal;
            c.name = "c";
        }
        if (stays == 6) {
            killedAt = static_cast<int>(std::lround(self.engine().time().physicsTime / self.engine().time().physicsStep));
            // The gate is destroyed from inside its own listener, while b and c are still waiting
            // for the same stay.
            self.engine().destroyImmediate(self.gameObject());
        }
    };
    t.add("/Gate", "b");
    t.w.frames(12);
    ASSERT_GT(addedAt, 0);
    // One stay per step puts the sixth exactly three steps after the third.
    ASSERT_EQ(killedAt, addedAt + 3);
    EXPECT_EQ(t.linesOfStep(addedAt - 1), (std::vector<std::string>{"a stay", "b stay"}));
    EXPECT_EQ(t.linesOfStep(addedAt), (std::vector<std::string>{"a stay", "b stay"})) << "c came during the delivery";
    EXPECT_EQ(t.linesOfStep(addedAt + 1), (std::vector<std::string>{"a stay", "b stay", "c stay"}));
    // No exit appears either: the gate's own listeners are not told of a contact that ends because
    // their object is destroyed.
    EXPECT_EQ(t.linesOfStep(killedAt), (std::vector<std::string>{"a stay"})) << "b and c went with the gate";
    EXPECT_TRUE(t.linesOfStep(killedAt + 1).empty());
    EXPECT_EQ(t.w.engine.scene()->find("/Gate"), nullptr);
}

TEST(TriggerListeners, AnExitHandlerThatDestroysTheOtherSideLeavesItUntold) {
    // Whichever side hears the exit first destroys the other at once: the other side, gone,
    // is not told (nor read) for the rest of that delivery.
    Ears t;
    // Builds the same reaction for either side. The path is a string literal captured by pointer,
    // so it outlives this call, and t is captured by reference because the reaction adds to its
    // journal.
    auto destroyOnExit = [&t](const char* other) {
        return [&t, other](Ear& self, const std::string& kind) {
            if (kind != "exit") return;
            if (engine::GameObject* g = self.engine().scene()->find(other)) self.engine().destroyImmediate(*g);
            // The dash stands where a step number would be, so the loop below can strip the first
            // word from each line in the same way.
            t.journal.push_back("- destroyed " + std::string(other));
        };
    };
    t.add("/Gate", "gate").then = destroyOnExit("/Ball");
    t.add("/Ball", "ball").then = destroyOnExit("/Gate");
    t.w.frames(3);
    t.w.object("/Ball").transform.setPosition({0, 0, 10});
    t.w.frames(3);
    std::vector<std::string> lines;
    for (const auto& l : t.journal)
        if (l.find("stay") == std::string::npos) lines.push_back(l.substr(l.find(' ') + 1));
    // If the second side were told as well, it would add its own exit and a "destroyed" line,
    // making four.
    ASSERT_EQ(lines.size(), 2U);
    // Which side hears first is left open. The remaining checks follow from whichever it was, and
    // just one of the two objects may be gone.
    const bool gateFirst = lines[0] == "gate exit";
    EXPECT_EQ(lines[1], gateFirst ? "destroyed /Ball" : "destroyed /Gate");
    EXPECT_EQ(t.w.engine.scene()->find("/Gate") == nullptr, !gateFirst);
    EXPECT_EQ(t.w.engine.scene()->find("/Ball") == nullptr, gateFirst);
}

TEST(TriggerListeners, AnEventCausedByAHandlerReachesTheListAsItIsThen) {
    // The gate's first listener adds a third and switches the ball off in the same stay:
    // the exit that causes is told at once, while the stay is still being told, and the
    // new listener hears that exit but not the stay.
    Ears t;
    bool done = false;
    t.add("/Gate", "a").then = [&](Ear& self, const std::string& kind) {
        // Switching the ball off calls this handler again with "exit" before setActive returns.
        // The test of kind lets that inner call only be journaled, and done is set beforehand so
        // that the change happens once.
        if (done || kind != "stay") return;
        done = true;
        auto& c = self.gameObject().addComponent<Ear>();
        c.journal = &t.journal;
        c.name = "c";
        self.engine().scene()->find("/Ball")->setActive(false);
    };
    t.add("/Gate", "b");
    t.w.frames(4);
    ASSERT_TRUE(done);
    std::vector<std::string> lines;
    for (const auto& l : t.journal) lines.push_back(l.substr(l.find(' ') + 1));
    // The inner exit takes the gate's list as it is at that moment, with c in it, and runs to its
    // end. Only then does the outer stay go on to b, using the list it began with, in which c is
    // missing.
    EXPECT_EQ(lines, (std::vector<std::string>{"a stay", "a exit", "b exit", "c exit", "b stay"}));
}

}  // namespace

namespace {

TEST(TriggerListeners, AStayEndedByAnEarlierHandlerOfTheSameStepIsNotTold) {
    // Two balls rest in the gate; the first ball's stay switches the second ball off. Its
    // exit is told at once and its stay, still waiting in the same step, is not.
    World w{scene(R"({"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
                     {"name": "One", "position": [-0.5, 0, 0], "components": [{"type": "RigidBody", "useGravity": false},
                        {"type": "SphereCollider", "radius": 0.25}]},
                     {"name": "Two", "position": [0.5, 0, 0], "components": [{"type": "RigidBody", "useGravity": false},
                        {"type": "SphereCollider", "radius": 0.25}]})",
                  kNoGravity)};
    std::vector<std::string> journal;
    // The return type is spelled out because a lambda would otherwise return a copy, and setting a
    // reaction on that would not reach the component.
    auto listen = [&](const std::string& object, const std::string& name) -> Ear& {
        auto& e = w.object(object).addComponent<Ear>();
        e.journal = &journal;
        e.name = name;
        return e;
    };
    int stays = 0;
    listen("/Gate", "gate");
    listen("/One", "one").then = [&](Ear& self, const std::string& kind) {
        // Exits do not advance the count, and comparing with exactly 3 makes the switch happen
        // once. The second ball is off before the gate is told of its stay in that step.
        if (kind == "stay" && ++stays == 3) self.engine().scene()->find("/Two")->setActive(false);
    };
    w.frames(8);
    ASSERT_GE(stays, 3);
    // The journal's lines by step ("<step> <name> <kind>").
    auto step = [](const std::string& l) { return l.substr(0, l.find(' ')); };
    std::string exitStep;
    for (const auto& l : journal)
        if (l.ends_with(" gate exit")) exitStep = step(l);
    // Also guards the std::stoi below, which throws on an empty string.
    ASSERT_FALSE(exitStep.empty());
    std::vector<std::string> before, then;
    for (const auto& l : journal) {
        if (step(l) == std::to_string(std::stoi(exitStep) - 1)) before.push_back(l.substr(l.find(' ') + 1));
        if (step(l) == exitStep) then.push_back(l.substr(l.find(' ') + 1));
    }
    // A full step for comparison: the gate and the first ball hear of their contact, then the gate
    // hears of the second ball, which has no listener. In the next step the exit takes the place
    // of that last stay.
    EXPECT_EQ(before, (std::vector<std::string>{"gate stay", "one stay", "gate stay"}));
    EXPECT_EQ(then, (std::vector<std::string>{"gate stay", "one stay", "gate exit"}))
        << "the second ball's stay came after its exit";
}

}  // namespace

namespace {

// Hears trigger enters only: the stays it has no hook for must not keep it from them.
class EnterEar : public engine::Component {
public:
    std::vector<std::string>* journal = nullptr;

private:
    // Writes no step number, unlike Ear, so code that strips the first word must leave these lines
    // whole.
    void onTriggerEnter(const engine::Collision& c) override { journal->push_back("enter " + c.other->name); }
};

// No contact hooks at all, beside those that have them.
class Deaf : public engine::Component {};

TEST(TriggerListeners, EachHookReachesTheComponentsThatHaveItWhileTheyAreOn) {
    // The ball's collider sits on a child whose own components hear nothing; its body's
    // object listens. The gate holds a deaf component, one that hears enters only and one
    // that hears stays and exits, switched off for a while.
    World w{scene(R"({"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
                     {"name": "Ball", "position": [0, 0, 0], "components": [{"type": "RigidBody", "isKinematic": true}],
                      "children": [{"name": "Shell", "components": [{"type": "SphereCollider", "radius": 0.25}]}]})",
                  kNoGravity)};
    std::vector<std::string> journal;
    w.object("/Gate").addComponent<Deaf>();
    w.object("/Gate").addComponent<EnterEar>().journal = &journal;
    auto& ear = w.object("/Gate").addComponent<Ear>();
    ear.journal = &journal;
    ear.name = "gate";
    w.object("/Ball/Shell").addComponent<Deaf>();
    auto& bodyEar = w.object("/Ball").addComponent<Ear>();
    bodyEar.journal = &journal;
    bodyEar.name = "ball";
    // Empties the journal on each call, so each check sees only what was told since the previous
    // one.
    auto lines = [&] {
        std::vector<std::string> out;
        out.reserve(journal.size());
        for (const auto& l : journal) out.push_back(l.rfind("enter ", 0) == 0 ? l : l.substr(l.find(' ') + 1));
        journal.clear();
        return out;
    };
    w.frames(3);
    // Three frames give one enter and two stays. The enter shows up once because neither Ear has a
    // hook for it, and each stay goes to the gate's side before the ball's.
    EXPECT_EQ(lines(), (std::vector<std::string>{"enter Shell", "gate stay", "ball stay", "gate stay", "ball stay"}));
    ear.setEnabled(false);
    w.frames(2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"ball stay", "ball stay"}));
    ear.setEnabled(true);
    w.frame();
    // The contact went on while the component was off, so it picks up with a stay and no new enter
    // is told.
    EXPECT_EQ(lines(), (std::vector<std::string>{"gate stay", "ball stay"})) << "on again, heard again";
    w.object("/Ball").setActive(false);
    EXPECT_EQ(lines(), (std::vector<std::string>{"gate exit", "ball exit"})) << "told while the ball goes";
    w.object("/Ball").setActive(true);
    w.frame();
    // The frame after the return is the enter's own step, so no stay follows it yet.
    EXPECT_EQ(lines(), (std::vector<std::string>{"enter Shell"})) << "stays never heard do not keep it from enters";
}

TEST(Trigger, APairGoingOnTouchingNamesTheBodyItsColliderHasNow) {
    World w{scene(R"({"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                        {"type": "ContactLog"}]},
                     {"name": "Ball", "components": [{"type": "RigidBody", "isKinematic": true}],
                      "children": [{"name": "Shell", "components": [{"type": "SphereCollider", "radius": 0.25}]}]})",
                  kNoGravity)};
    // Returns a copy of the newest event, so the result does not depend on the log's vector, which
    // may move its elements as it grows.
    auto last = [&] { return w.log("/Gate").events.back(); };
    w.frames(3);
    ASSERT_EQ(last().kind, "trigger stay");
    EXPECT_EQ(last().otherBody, "Ball");
    // The collider now has a body on its own object, which takes precedence over the one on the
    // parent.
    auto& own = w.object("/Ball/Shell").addComponent<engine::RigidBody>();
    own.setKinematic(true);
    w.frames(3);
    EXPECT_EQ(last().kind, "trigger stay");
    EXPECT_EQ(last().otherBody, "Shell") << "the shell's own body now";
    // After this call the reference named own must not be used again. The three frames that follow
    // give the removal time to show in the events.
    w.engine.destroy(own);
    w.frames(3);
    EXPECT_EQ(last().kind, "trigger stay");
    EXPECT_EQ(last().otherBody, "Ball") << "its parent's again";
    // A change of body must not look like leaving and coming back: through both changes the pair
    // stays one contact, with its single enter and no exit.
    EXPECT_EQ(w.log("/Gate").count("trigger enter"), 1);
    EXPECT_EQ(w.log("/Gate").count("trigger exit"), 0);
}

}  // namespace
