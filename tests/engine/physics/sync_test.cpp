// Moves and field writes made by code reach the physics world: through a parent, a new
// parent, a switch off and on, a destroy, a write of a collider's fields with no move, and
// a collider added to an object that just moved. Each is seen by the next physics step
// and by a query in a frame without a step.
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/type_registry.h"
#include "engine/physics/colliders.h"
#include "engine/physics/internal/world.h"
#include "engine/scene/read_context.h"
#include "physics_fixture.h"

namespace {

using physics_test::scene;
using physics_test::World;

// A wall 4.5 along +z from the origin, under a plain holder; an empty object at z = 10;
// and, on a second ray from x = 10, a kinematic crate 5.5 along it, under a plain rig.
std::string yard() {
    return scene(R"({"name": "Holder", "components": [], "children": [
                        {"name": "Wall", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]}]},
                    {"name": "Other", "position": [0, 0, 10], "components": []},
                    {"name": "Rig", "position": [10, 0, 0], "components": [], "children": [
                        {"name": "Crate", "position": [0, 0, 6], "components": [
                            {"type": "RigidBody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider"}]}]})",
                 R"({"gravity": [0, 0, 0]})");
}

struct SyncCase {
    const char* name;
    std::function<void(World&)> change;
    float rayX;
    std::optional<float> distance;  // none: the ray hits nothing
};

engine::BoxCollider& box(engine::GameObject& g) { return *g.getComponent<engine::BoxCollider>(); }

// A field written as a scene file or a prefab's override writes it: through the registry.
void registryWrite(World& w, engine::GameObject& g, const std::string& field, engine::Vec3 v) {
    const engine::TypeInfo* type = engine::TypeRegistry::global().find("BoxCollider");
    ASSERT_NE(type, nullptr);
    const engine::FieldAccess* access = type->field(field);
    ASSERT_NE(access, nullptr) << field;
    engine::FieldReadContext ctx{w.engine, *w.engine.scene(), "test", "", &g, {}};
    access->read(box(g), nlohmann::json::array({v.x, v.y, v.z}), ctx);
}

TEST(Sync, MovesAndFieldWritesByCodeReachTheWorld) {
    auto wall = [](World& w) -> engine::GameObject& { return w.object("/Holder/Wall"); };
    auto holder = [](World& w) -> engine::GameObject& { return w.object("/Holder"); };
    const SyncCase cases[] = {
        {"nothing", [](World&) {}, 0, 4.5f},
        {"the parent moved", [&](World& w) { holder(w).transform.setPosition({0, 0, 2}); }, 0, 6.5f},
        {"moved under another object, keeping its local pose",
         [&](World& w) { wall(w).setParent(&w.object("/Other"), false); }, 0, 14.5f},
        {"moved under another object, which then moved",
         [&](World& w) {
             wall(w).setParent(&w.object("/Other"));
             w.object("/Other").transform.setPosition({0, 0, 11});
         },
         0, 5.5f},
        {"its size grew", [&](World& w) { wall(w).getComponent<engine::BoxCollider>()->setSize({4, 4, 3}); }, 0, 3.5f},
        {"its center moved", [&](World& w) { wall(w).getComponent<engine::BoxCollider>()->setCenter({0, 0, -1}); }, 0, 3.5f},
        {"the parent moved while it was switched off",
         [&](World& w) {
             wall(w).setActive(false);
             w.frame();
             holder(w).transform.setPosition({0, 0, 1});
             w.frame();
             wall(w).setActive(true);
         },
         0, 5.5f},
        {"the parent moved again after its pose was read",
         [&](World& w) {
             holder(w).transform.setPosition({0, 0, 1});
             (void)wall(w).transform.position();
             holder(w).transform.setPosition({0, 0, 3});
         },
         0, 7.5f},
        {"destroyed just after a move",
         [&](World& w) {
             holder(w).transform.setPosition({0, 0, 1});
             w.engine.destroy(wall(w));
         },
         0, std::nullopt},
        // Every way a collider's field is written reaches the world: the size grows so
        // the wall's face comes from 4.5 to 3.5.
        {"its size was written through the type registry, as a scene or prefab does",
         [&](World& w) { registryWrite(w, wall(w), "size", {4, 4, 3}); }, 0, 3.5f},
        {"its size was written while it was switched off",
         [&](World& w) {
             wall(w).setActive(false);
             w.frame();
             box(wall(w)).setSize({4, 4, 3});
             wall(w).setActive(true);
         },
         0, 3.5f},
        {"its size was written while the component was disabled",
         [&](World& w) {
             box(wall(w)).setEnabled(false);
             w.frame();
             box(wall(w)).setSize({4, 4, 3});
             box(wall(w)).setEnabled(true);
         },
         0, 3.5f},
        {"a new collider written before any sync saw it",
         [&](World& w) {
             wall(w).setActive(false);
             auto& added = w.object("/Other").addComponent<engine::BoxCollider>();
             added.setSize({4, 4, 13});
         },
         0, 3.5f},
        {"its size was written, then its parent moved", [&](World& w) {
             box(wall(w)).setSize({4, 4, 3});
             holder(w).transform.setPosition({0, 0, 2});
         },
         0, 5.5f},
        {"its parent moved, then its size was written and written back and written again",
         [&](World& w) {
             holder(w).transform.setPosition({0, 0, 2});
             box(wall(w)).setSize({4, 4, 3});
             box(wall(w)).setSize({4, 4, 1});
             box(wall(w)).setSize({4, 4, 3});
         },
         0, 5.5f},
        {"switched off and on again, then written", [&](World& w) {
             wall(w).setActive(false);
             wall(w).setActive(true);
             box(wall(w)).setSize({4, 4, 3});
         },
         0, 3.5f},
        // The crate's collider was written, then the wall (listed before it) went: the
        // crate's collider takes the wall's place in the world's list, and its write
        // goes with it.
        {"written, then a collider listed before it went",
         [&](World& w) {
             box(w.object("/Rig/Crate")).setSize({1, 1, 2});
             w.engine.destroy(box(wall(w)));
         },
         10, 5.0f},
        {"written, then a collider listed before it was switched off, and moved",
         [&](World& w) {
             box(w.object("/Rig/Crate")).setSize({1, 1, 2});
             wall(w).setActive(false);
             w.object("/Rig").transform.setPosition({10, 0, 1});
         },
         10, 6.0f},
        {"a collider added to an object that just moved",
         [&](World& w) {
             wall(w).setActive(false);
             w.object("/Other").transform.setPosition({0, 0, 3});
             w.object("/Other").addComponent<engine::BoxCollider>();
         },
         0, 2.5f},
        {"a body's parent moved", [](World& w) { w.object("/Rig").transform.setPosition({10, 0, 2}); }, 10, 7.5f},
        {"the body was moved and its collider grew",
         [](World& w) {
             w.object("/Rig/Crate").transform.setLocalPosition({0, 0, 7});
             w.object("/Rig/Crate").getComponent<engine::BoxCollider>()->setSize({1, 1, 2});
         },
         10, 6.0f},
    };
    for (const SyncCase& c : cases) {
        for (bool step : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (step ? ", seen by the step" : ", seen by a query between steps"));
            World w(yard());
            w.frames(2);
            c.change(w);
            if (step) w.frame();
            else w.engine.frame(w.engine.time().physicsStep * 0.25);  // a frame too short for a step
            auto hit = w.physics->raycast({.origin = {c.rayX, 0, 0}, .direction = {0, 0, 1}});
            ASSERT_EQ(hit.has_value(), c.distance.has_value());
            if (hit) {
                EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
            }
        }
    }
}

// The quick check of every collider's fields at each sync: a flip of the trigger flag
// alone is a change, a write of equal values (a center of -0 for 0, a size written and
// written back) is none, and a change after an unchanged write is still seen.
TEST(Sync, TriggerFlipsAndEqualWritesAreToldApart) {
    struct Case {
        const char* name;
        std::function<void(engine::BoxCollider&)> change;
        std::optional<float> distance;  // by a ray that ignores triggers
    };
    const Case cases[] = {
        {"it became a trigger", [](engine::BoxCollider& b) { b.setTrigger(true); }, std::nullopt},
        {"its center was written as -0", [](engine::BoxCollider& b) { b.setCenter({-0.0f, 0, -0.0f}); }, 4.5f},
        {"its size was written and written back",
         [](engine::BoxCollider& b) {
             b.setSize({4, 4, 3});
             b.setSize({4, 4, 1});
         },
         4.5f},
    };
    for (const Case& c : cases) {
        for (bool step : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (step ? ", seen by the step" : ", seen by a query between steps"));
            World w(yard());
            w.frames(2);
            auto& box = *w.object("/Holder/Wall").getComponent<engine::BoxCollider>();
            c.change(box);
            if (step) w.frame();
            else w.engine.frame(w.engine.time().physicsStep * 0.25);
            auto hit = w.physics->raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}, .hitTriggers = false});
            ASSERT_EQ(hit.has_value(), c.distance.has_value());
            if (hit) {
                EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
            }
            // A real change after the unchanged write is still picked up.
            box.setTrigger(false);
            box.setSize({4, 4, 3});
            w.frame();
            auto later = w.physics->raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}, .hitTriggers = false});
            ASSERT_TRUE(later.has_value());
            EXPECT_NEAR(later->distance, 3.5f, 1e-4f);
        }
    }
}

// A body's mirrored fields and moves reach the world by every path, also when a removal
// moves it to another place in the world's list, and a move asked for waits for the step
// even when a query syncs the world first.
TEST(Sync, BodyFieldWritesAndMovesReachTheWorld) {
    const std::string balls = scene(
        R"({"name": "Ball", "position": [0, 5, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider"}]},
           {"name": "Other", "position": [20, 5, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider"}]})");
    auto body = [](World& w, const char* path) -> engine::RigidBody& { return w.body(path); };
    struct Case {
        const char* name;
        const char* watched;
        std::function<void(World&)> change;
        bool leavesItsPlace;
    };
    const Case cases[] = {
        {"nothing", "/Ball", [](World&) {}, false},
        {"switched to dynamic", "/Ball", [&](World& w) { body(w, "/Ball").setKinematic(false); }, true},
        {"switched to dynamic through the registry, as a scene does", "/Ball",
         [&](World& w) {
             const engine::FieldAccess* f = engine::TypeRegistry::global().find("RigidBody")->field("isKinematic");
             engine::FieldReadContext ctx{w.engine, *w.engine.scene(), "test", "", &w.object("/Ball"), {}};
             f->read(body(w, "/Ball"), false, ctx);
         },
         true},
        {"switched to dynamic while switched off", "/Ball",
         [&](World& w) {
             w.object("/Ball").setActive(false);
             w.frame();
             body(w, "/Ball").setKinematic(false);
             w.object("/Ball").setActive(true);
         },
         true},
        {"switched to dynamic and back before a step", "/Ball",
         [&](World& w) {
             body(w, "/Ball").setKinematic(false);
             body(w, "/Ball").setKinematic(true);
         },
         false},
        {"dynamic with its height frozen", "/Ball",
         [&](World& w) {
             body(w, "/Ball").setFreezePositionY(true);
             body(w, "/Ball").setKinematic(false);
         },
         false},
        {"switched to dynamic, then a body listed before it went", "/Other",
         [&](World& w) {
             body(w, "/Other").setKinematic(false);
             w.object("/Ball").setActive(false);
         },
         true},
        {"moved, with a query before the step", "/Ball",
         [&](World& w) {
             body(w, "/Ball").movePosition({0, 3, 0});
             auto hit = w.physics->raycast({.origin = {0, 10, 0}, .direction = {0, -1, 0}});
             ASSERT_TRUE(hit.has_value());
             EXPECT_NEAR(hit->point.y, 5.5f, 1e-4f) << "a move waits for the step";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(balls);
        w.frames(2);
        c.change(w);
        w.frames(10);
        EXPECT_EQ(w.object(c.watched).transform.position().y < 4.9f, c.leavesItsPlace);
    }
}

// A collider on its body's own object keeps its place in the body's frame however the
// body is moved: far from the origin, where the world pose's rounding is large, its part
// of the body's shape stays exactly at the scaled center. A mirror of the object's scale
// mirrors the center.
TEST(Sync, ColliderOnItsBodysObjectStaysAtItsCenter) {
    World w(scene(R"({"name": "Mover", "position": [300, 0, 300], "components": [
                        {"type": "RigidBody", "isKinematic": true, "useGravity": false},
                        {"type": "BoxCollider", "center": [1, 0.5, 2], "size": [0.5, 0.5, 0.5]}]})",
                  R"({"gravity": [0, 0, 0]})"));
    w.frames(2);
    engine::Transform& t = w.object("/Mover").transform;
    auto childPose = [&]() -> btTransform {
        for (int i = 0; i < w.physics->world().bt().getNumCollisionObjects(); ++i) {
            auto* shape = w.physics->world().bt().getCollisionObjectArray()[i]->getCollisionShape();
            if (shape->isCompound()) return static_cast<btCompoundShape*>(shape)->getChildTransform(0);
        }
        ADD_FAILURE() << "the body collides as a compound of its offset collider";
        return btTransform::getIdentity();
    };
    for (int i = 0; i < 120; ++i) {
        const float a = static_cast<float>(i);
        t.setPositionAndRotation({300 + 0.37f * a, 0.01f * a, 300 - 0.53f * a}, engine::Quat::euler({0, 7.3f * a, 0.2f * a}));
        if (i % 3 == 0) (void)w.physics->raycast({.origin = {0, 50, 0}, .direction = {0, -1, 0}});  // a query between steps
        w.frame();
        btTransform child = childPose();
        ASSERT_EQ(child.getOrigin(), btVector3(1, 0.5f, 2)) << "after move " << i;
        ASSERT_TRUE(child.getBasis() == btMatrix3x3::getIdentity()) << "after move " << i;
    }
    t.setPositionAndRotation({0, 0, 0}, {});
    t.setLocalScale({-1, 1, 1});
    w.frame();
    auto hit = w.physics->raycast({.origin = {-1, 10, 2}, .direction = {0, -1, 0}});
    ASSERT_TRUE(hit.has_value()) << "the center is mirrored with the scale";
    EXPECT_NEAR(hit->point.y, 0.75f, 1e-4f);
    EXPECT_FALSE(w.physics->raycast({.origin = {1, 10, 2}, .direction = {0, -1, 0}}).has_value());
}

}  // namespace
