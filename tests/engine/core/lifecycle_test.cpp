// The order of lifecycle hooks, activation and deactivation, and destruction.
#include <gtest/gtest.h>

#include "recorder.h"

using engine::Engine;
using engine::GameObject;
using test::journal;
using test::Recorder;

namespace {

// The journal is reached through a free function and outlives the fixture, so SetUp empties it
// before each test. Each take() empties it again, which makes every expected list cover just the
// hooks since the previous take().
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        journal().clear();
    }
    // The label is set only after addComponent returns, so a hook that runs inside that call can't
    // carry it yet. Tests that need labelled create and enable lines build a scene first and
    // switch to it afterwards.
    Recorder& add(GameObject& g, std::string label, bool updates = false) {
        auto& r = g.addComponent<Recorder>();
        r.label = std::move(label);
        r.recordUpdates = updates;
        return r;
    }
    std::vector<std::string> take() {
        auto j = journal();
        journal().clear();
        return j;
    }
    // The journal without physics steps, which fall on frames by accumulated time.
    std::vector<std::string> takeFrameHooks() {
        auto j = take();
        // With steps of 0.02 s, a first frame of 1/60 s runs no step and a second one brings the
        // total to 0.033 s and runs one. Dropping these lines keeps the expected lists free of
        // that arithmetic.
        std::erase_if(j, [](const std::string& s) { return s.ends_with(":physics"); });
        return j;
    }
    Engine e{test::quietConfig()};
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, SceneStartRunsCreateEnableThenStartBeforeFirstUpdate) {
    auto scene = std::make_unique<engine::Scene>(e, "s");
    GameObject& a = scene->createObject("A");
    add(a, "a1", true);
    add(a, "a2");
    GameObject& b = scene->createObject("B", &a);
    add(b, "b");
    e.switchScene(std::move(scene));
    // Create and enable run as a pair for each component before the next component gets either,
    // and the parent's components come before the child's.
    EXPECT_EQ(take(), (Lines{"a1:create", "a1:enable", "a2:create", "a2:enable", "b:create", "b:enable"}));
    // 0.02 s is exactly one physics step, so the first frame shows where physics falls: after all
    // the starts and before update. Only a1 was added with updates on, so a2 and b add nothing but
    // their starts.
    e.frame(0.02);
    EXPECT_EQ(take(), (Lines{"a1:start", "a2:start", "b:start", "a1:physics", "a1:update", "a1:late"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivationOnly) {
    auto scene = std::make_unique<engine::Scene>(e, "s");
    GameObject& a = scene->createObject("A");
    add(a, "a");
    // Turned off before the scene goes live, so the switch and the frame after it leave the
    // journal empty.
    a.setActive(false);
    e.switchScene(std::move(scene));
    e.frame(1.0 / 60);
    EXPECT_TRUE(take().empty());
    a.setActive(true);
    a.setActive(false);
    a.setActive(true);
    // No frame runs between the three switches, yet each takes effect at once. Create appears once
    // although the object is activated twice, and start waits for the next frame.
    EXPECT_EQ(take(), (Lines{"a:create", "a:enable", "a:disable", "a:enable"}));
    e.frame(1.0 / 60);
    EXPECT_EQ(take(), (Lines{"a:start"}));
}

TEST_F(Lifecycle, ActivatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    struct Activator : engine::Component {
        GameObject* target = nullptr;
        void onUpdate() override {
            if (target) target->setActive(true);
            // Cleared after the first use, so the second frame doesn't activate the object again.
            target = nullptr;
        }
    };
    auto scene = std::make_unique<engine::Scene>(e, "s");
    GameObject& driver = scene->createObject("Driver");
    GameObject& late = scene->createObject("Late");
    add(late, "late", true);
    late.setActive(false);
    driver.addComponent<Activator>().target = &late;
    e.switchScene(std::move(scene));
    e.frame(1.0 / 60);
    // Create and enable run inside the driver's onUpdate, but start does not. Late therefore gets
    // no update in this frame, even though it was created after the driver.
    EXPECT_EQ(takeFrameHooks(), (Lines{"late:create", "late:enable"}));  // no update this frame
    e.frame(1.0 / 60);
    EXPECT_EQ(takeFrameHooks(), (Lines{"late:start", "late:update", "late:late"}));
}

TEST_F(Lifecycle, DeactivationGoesChildrenFirstAndDisabledComponentsGetNoHooks) {
    GameObject& parent = e.createObject("P");
    add(parent, "p");
    GameObject& child = e.createObject("C", &parent);
    add(child, "c");
    Recorder& off = add(child, "off", true);
    off.setEnabled(false);
    e.frame(1.0 / 60);
    // Discards the setup lines, including what adding and disabling the components wrote, and the
    // starts of p and c. That is why reactivating them later brings no second start.
    take();
    parent.setActive(false);
    // There is no off:disable, because that component was already disabled when its object went
    // inactive.
    EXPECT_EQ(take(), (Lines{"c:disable", "p:disable"}));
    // Deactivating the parent changes only the child's effective state; its own flag stays set, so
    // it comes back with the parent.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    take();
    e.frame(1.0 / 60);
    EXPECT_TRUE(take().empty()) << "a disabled component neither starts nor updates";
    off.setEnabled(true);
    e.frame(1.0 / 60);
    EXPECT_EQ(takeFrameHooks(), (Lines{"off:enable", "off:start", "off:update", "off:late"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesHandles) {
    GameObject& g = e.createObject("G");
    add(g, "g");
    GameObject& child = e.createObject("Kid", &g);
    add(child, "kid");
    engine::Ref<GameObject> handle = &g;
    engine::Ref<Recorder> kidRef = child.getComponent<Recorder>();
    e.frame(1.0 / 60);
    take();
    e.destroy(g);
    EXPECT_TRUE(handle) << "still there until the end of the frame";
    EXPECT_EQ(e.find("G"), nullptr) << "but no longer found";
    e.frame(1.0 / 60);
    // The whole subtree is disabled before anything in it is destroyed, and both passes go from
    // child to parent.
    EXPECT_EQ(take(), (Lines{"kid:disable", "g:disable", "kid:destroy", "g:destroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(kidRef);
    // Using an emptied handle throws instead of reaching freed memory;
    // ThrowingHookIsLoggedAndTheFrameGoesOn relies on the same exception.
    EXPECT_THROW((void)handle->name, engine::NullReference);
}

TEST_F(Lifecycle, DelayedDestroyFollowsGameTime) {
    GameObject& g = e.createObject("G");
    engine::Ref<GameObject> handle = &g;
    e.destroy(g, 1.0);
    test::runFrames(e, 30);
    EXPECT_TRUE(handle);
    e.setTimeScale(0);
    test::runFrames(e, 120);
    EXPECT_TRUE(handle) << "time scale 0 holds a delayed destroy";
    e.setTimeScale(1);
    // Only the first 30 frames and these 31 advance game time, so the one-second delay has to run
    // out within those 61; the 120 frames at scale 0 count for nothing.
    test::runFrames(e, 31);
    EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, UnusedHooksLeaveTheHookLists) {
    GameObject& g = e.createObject("G");
    add(g, "quiet");  // overrides the hooks but the base never runs for it
    struct Bare : engine::Component {};
    g.addComponent<Bare>();
    // A frame of 0.02 s includes one physics step, so update, late update and physics have each
    // had a turn before the lists are measured.
    e.frame(0.02);
    EXPECT_EQ(e.hookListSize(Engine::HookList::Update), 1u) << "only the recorder overrides onUpdate";
    EXPECT_EQ(e.hookListSize(Engine::HookList::PhysicsStep), 1u);
    EXPECT_EQ(e.hookListSize(Engine::HookList::LateUpdate), 1u);
}

TEST_F(Lifecycle, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : engine::Component {
        engine::Ref<GameObject> missing;
        // Nothing sets this handle, so the arrow throws NullReference on each update.
        void onUpdate() override { missing->setActive(true); }
    };
    e.log().setKeep(true);
    GameObject& g = e.createObject("G");
    g.addComponent<Thrower>();
    // Added behind the Thrower on the same object, so its update line shows that the walk went on
    // past the exception.
    add(g, "after", true);
    e.frame(1.0 / 60);
    auto lines = take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "after:update"), lines.end());
    ASSERT_FALSE(e.log().lines().empty());
    EXPECT_NE(e.log().lines().back().find("error in onUpdate"), std::string::npos);
}

TEST_F(Lifecycle, SpawnCopiesFieldsAndPointsInnerReferencesAtTheCopy) {
    struct Pointer : engine::Component {
        engine::Ref<GameObject> at;
    };
    engine::registerType<Pointer>("Pointer").field("at", &Pointer::at);
    GameObject& original = e.createObject("Original");
    add(original, "orig").calls = 7;
    GameObject& inner = e.createObject("Inner", &original);
    GameObject& outside = e.createObject("Outside");
    // One reference points inside the copied subtree and the other outside it. The first must move
    // to the copy's own Inner, while the second must still name the same Outside.
    original.addComponent<Pointer>().at = &inner;
    inner.addComponent<Pointer>().at = &outside;
    take();
    GameObject& copy = e.spawn(original, engine::Vec3{5, 0, 0}, engine::Quat{});
    // The copy's create line already carries the label "orig", so the fields are copied before its
    // hooks run.
    EXPECT_EQ(take(), (Lines{"orig:create", "orig:enable"}));
    EXPECT_EQ(copy.getComponent<Recorder>()->calls, 7);
    GameObject* copiedInner = copy.findChild("Inner");
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_EQ(copy.getComponent<Pointer>()->at.get(), copiedInner);
    EXPECT_EQ(copiedInner->getComponent<Pointer>()->at.get(), &outside);
    EXPECT_FLOAT_EQ(copy.transform.position().x, 5.0f);
}

}  // namespace

namespace {

// A facility made on first use may be added while the engine walks its systems.
TEST(Systems, ASystemAddedWhileSystemsRunTakesPartFromThenOn) {
    struct Counter : engine::System {
        int frames = 0;
        void frameEnd() override { ++frames; }
    };
    struct Spawner : engine::System {
        engine::Engine* e = nullptr;
        void frameEnd() override {
            // The loop ends as soon as the lookup finds a Counter; 8 is only an upper bound on
            // additions made while the engine is walking its systems.
            for (int i = 0; i < 8 && !e->system<Counter>(); ++i) e->addSystem(std::make_unique<Counter>());
        }
    };
    engine::Engine e(test::quietConfig());
    e.addSystem(std::make_unique<Spawner>()).e = &e;
    e.frame(1.0 / 60);
    ASSERT_NE(e.system<Counter>(), nullptr);
    e.frame(1.0 / 60);
    // At least 1 leaves open whether the Counter also ran in the frame that added it, which would
    // make the count 2.
    EXPECT_GE(e.system<Counter>()->frames, 1);
}

// Each hook runs in the order the systems were added, over many frames, whichever hooks
// each system leaves alone; one added in a hook takes part in that very hook.
TEST(Systems, HooksRunInTheOrderSystemsWereAddedWhateverEachOverrides) {
    using Calls = std::vector<std::string>;
    struct Early : engine::System {
        Calls* calls = nullptr;
        void frameBegin() override { calls->push_back("early:begin"); }
        void frameEnd() override { calls->push_back("early:end"); }
    };
    struct Late : engine::System {
        Calls* calls = nullptr;
        void update() override { calls->push_back("late:update"); }
    };
    struct Both : engine::System {
        Calls* calls = nullptr;
        engine::Engine* e = nullptr;
        void frameBegin() override {
            calls->push_back("both:begin");
            // Adds Late in the first frame only, since later lookups find it. Its calls pointer
            // must be set right here, because its update runs later in the same frame.
            if (!e->system<Late>()) e->addSystem(std::make_unique<Late>()).calls = calls;
        }
        void update() override { calls->push_back("both:update"); }
        void frameEnd() override { calls->push_back("both:end"); }
    };
    Calls calls;
    engine::Engine e(test::quietConfig());
    e.addSystem(std::make_unique<Early>()).calls = &calls;
    auto& both = e.addSystem(std::make_unique<Both>());
    both.calls = &calls;
    both.e = &e;
    for (int frame = 0; frame < 3; ++frame) {
        calls.clear();
        e.frame(1.0 / 60);
        // All three frames must give the same six lines, including the first, where Late joined
        // only during frameBegin.
        EXPECT_EQ(calls, (Calls{"early:begin", "both:begin", "both:update", "late:update", "early:end", "both:end"}))
            << "frame " << frame;
    }
}

}  // namespace
