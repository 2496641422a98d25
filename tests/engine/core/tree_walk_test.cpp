// Tree changes asked for while the engine walks the tree: reparenting from a hook of an
// activation, deactivation or destruction walk waits until the walk ends, so no sibling
// is skipped and no object is left active with components never created; an immediate
// destroy during a walk is refused with a log line and happens at the end of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "recorder.h"

using engine::Engine;
using engine::GameObject;

namespace {

enum class Hook { Create, Enable, Disable };

// Moves its object under `to` (null: the scene root) from one hook.
class Mover : public engine::Component {
public:
    Hook hook = Hook::Create;
    engine::Ref<GameObject> to;

protected:
    void onCreate() override { move(Hook::Create); }
    void onEnable() override { move(Hook::Enable); }
    void onDisable() override { move(Hook::Disable); }

private:
    void move(Hook h) {
        if (h != hook || moved_) return;
        moved_ = true;
        gameObject().setParent(to.get());
    }
    bool moved_ = false;
};

// Destroys `victim` at once from its activation.
class Destroyer : public engine::Component {
public:
    engine::Ref<GameObject> victim;

protected:
    void onEnable() override {
        if (GameObject* v = victim.get()) engine().destroyImmediate(*v);
    }
};

// Every object active in the hierarchy has each enabled component created and live
// (and, after a frame, started); every other object has none live. Objects waiting for
// their destruction at the end of the frame count as gone.
std::vector<std::string> lifecycleFaults(Engine& e, bool afterFrame) {
    std::vector<std::string> faults;
    e.scene()->forEachObject([&](GameObject& o) {
        if (o.destroyed()) return;
        for (auto& c : o.components()) {
            std::string where = o.path() + ":" + c->typeName();
            if (o.activeInHierarchy() && c->enabled()) {
                if (!c->isActiveAndEnabled()) faults.push_back(where + " is not live");
                if (afterFrame && !c->started()) faults.push_back(where + " never started");
            } else if (c->isActiveAndEnabled()) {
                faults.push_back(where + " is live under an inactive parent");
            }
        }
    });
    return faults;
}

class TreeWalk : public ::testing::Test {
protected:
    void SetUp() override { test::registerTestTypes(); }
    Engine e{test::quietConfig()};
};

// /A holds [M, S1, S2]; /B is active, /C inactive. M moves from one of its hooks.
TEST_F(TreeWalk, ReparentingFromAHookDuringAWalkSkipsNoObject) {
    struct Case {
        const char* what;
        Hook hook;
        const char* to;  // null: the scene root
        const char* pathAfter;
        bool activeAfter;
    } cases[] = {
        {"to the root from onCreate", Hook::Create, nullptr, "/M", true},
        {"under a later sibling from onEnable", Hook::Enable, "/A/S2", "/A/S2/M", true},
        {"under an active root from onCreate", Hook::Create, "/B", "/B/M", true},
        {"under an inactive root from onEnable", Hook::Enable, "/C", "/C/M", false},
        {"to the root from onDisable as /A goes off", Hook::Disable, nullptr, "/M", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = std::make_unique<engine::Scene>(e, "probe");
        GameObject& a = scene->createObject("A");
        GameObject& m = scene->createObject("M", &a);
        auto& mover = m.addComponent<Mover>();
        m.addComponent<test::Recorder>();
        for (const char* name : {"S1", "S2"}) scene->createObject(name, &a).addComponent<test::Recorder>();
        scene->createObject("B").addComponent<test::Recorder>();
        scene->createObject("C").setActive(false);
        mover.hook = c.hook;
        if (c.to) mover.to = scene->find(c.to);
        ASSERT_TRUE(!c.to || mover.to);
        e.switchScene(std::move(scene));
        if (c.hook == Hook::Disable) a.setActive(false);

        auto faults = lifecycleFaults(e, false);
        EXPECT_TRUE(faults.empty()) << faults.front();
        GameObject* moved = e.scene()->find(c.pathAfter);
        ASSERT_EQ(moved, &m);
        EXPECT_EQ(m.activeInHierarchy(), c.activeAfter);
        e.frame(1.0 / 60);
        faults = lifecycleFaults(e, true);
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

TEST_F(TreeWalk, ImmediateDestroyDuringActivationIsRefusedAndHappensAtTheEndOfTheFrame) {
    e.log().setKeep(true);
    auto scene = std::make_unique<engine::Scene>(e, "probe");
    GameObject& a = scene->createObject("A");
    auto& destroyer = a.addComponent<Destroyer>();
    GameObject& victim = scene->createObject("Victim", &a);
    victim.addComponent<test::Recorder>();
    destroyer.victim = &victim;
    engine::Ref<GameObject> handle = &victim;
    e.switchScene(std::move(scene));

    ASSERT_TRUE(handle);
    auto faults = lifecycleFaults(e, false);
    EXPECT_TRUE(faults.empty()) << faults.front();
    const auto& lines = e.log().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("destroyImmediate of /A/Victim refused while the engine walks the tree") != std::string::npos;
    }));
    e.frame(1.0 / 60);
    EXPECT_FALSE(handle) << "destroyed at the end of the frame";
    EXPECT_EQ(a.childCount(), 0u);
}

}  // namespace
