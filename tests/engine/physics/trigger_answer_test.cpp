// A trigger pair whose sides did not change keeps its last answer; any change of either
// side must be seen at the very step it happens: a move through a parent, a collider of a
// standing body moved within it, a trigger grown around a standing body, a body that
// stood inside and leaves. Each case runs a standing phase first, so the kept answer is
// the one that must give way.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/colliders.h"
#include "physics_fixture.h"

namespace {

using physics_test::scene;
using physics_test::World;

// A trigger box 2 across at the origin; a kinematic walker under a rig, its body on the
// walker with a capsule at its origin and a small ball 0.7 along +x (a compound of two).
std::string yard() {
    return scene(R"({"name": "Pool", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                        {"type": "ContactLog"}]},
                    {"name": "Rig", "components": [], "children": [
                        {"name": "Walker", "components": [
                            {"type": "RigidBody", "isKinematic": true, "useGravity": false},
                            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.6}], "children": [
                            {"name": "Hand", "position": [0.7, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.2}]}]}]})",
                 R"({"gravity": [0, 0, 0]})");
}

struct Case {
    const char* name;
    std::function<void(World&)> change;  // made after 10 standing steps
    // Pool's events in the step of the change: which of its partners enter or leave.
    std::vector<std::string> enters, exits;
};

std::vector<std::string> partnersAt(const physics_test::ContactLog& log, const std::string& kind, int step) {
    std::vector<std::string> out;
    for (const auto& e : log.events)
        if (e.kind == kind && e.step == step) out.push_back(e.other);
    return out;
}

TEST(TriggerAnswers, AChangeOfEitherSideIsSeenAtItsStep) {
    const Case cases[] = {
        {"nothing changes", [](World&) {}, {}, {}},
        {"the rig carries the walker out", [](World& w) { w.object("/Rig").transform.setPosition({5, 0, 0}); }, {},
         {"Walker", "Hand"}},
        {"the rig carries the hand out, the capsule stays",
         [](World& w) { w.object("/Rig").transform.setPosition({1, 0, 0}); }, {}, {"Hand"}},
        {"the hand moves out within the standing body",
         [](World& w) { w.object("/Rig/Walker/Hand").transform.setLocalPosition({3, 0, 0}); }, {}, {"Hand"}},
        {"the hand grows", [](World& w) { w.object("/Rig/Walker/Hand").getComponent<engine::SphereCollider>()->setRadius(0.25f); },
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(yard());
        w.frames(10);
        auto& pool = w.log("/Pool");
        ASSERT_EQ(pool.count("trigger enter"), 2) << "the capsule and the hand start inside";
        c.change(w);
        w.frame();
        const int step = pool.events.back().step;
        EXPECT_EQ(partnersAt(pool, "trigger exit", step), c.exits);
        EXPECT_EQ(partnersAt(pool, "trigger enter", step), c.enters);
        const auto stays = partnersAt(pool, "trigger stay", step);
        EXPECT_EQ(stays.size() + c.exits.size(), 2u) << "every partner still inside stays";
    }
}

TEST(TriggerAnswers, AStandingBodyEntersATriggerGrownAroundIt) {
    World w(scene(R"({"name": "Pool", "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true},
                        {"type": "ContactLog"}]},
                    {"name": "Crate", "position": [2, 0, 0], "components": [
                        {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})",
                  R"({"gravity": [0, 0, 0]})"));
    w.frames(10);
    auto& pool = w.log("/Pool");
    EXPECT_EQ(pool.count("trigger enter"), 0);
    w.object("/Pool").getComponent<engine::BoxCollider>()->setSize({5, 1, 1});
    w.frame();
    EXPECT_EQ(pool.count("trigger enter"), 1);
    w.frames(5);
    EXPECT_EQ(pool.count("trigger stay"), 5) << "kept answers go on telling the stay";
    w.object("/Crate").transform.setPosition({2, 3, 0});
    w.frame();
    EXPECT_EQ(pool.count("trigger exit"), 1);
}

}  // namespace
