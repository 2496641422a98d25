// Builds the benchmark scenes from JSON like a level file would, then adds the small
// behaviours that keep agents walking.
#include "bench_scenes.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/nav/register_nav.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics.h"
#include "engine/scene/scene_loader.h"

namespace physics_bench {

namespace {

// Picks a new random point on the floor whenever its agent gets where it was going.
class Wanderer : public engine::Component {
public:
    // Half the side of the square the targets come from: 25 keeps them 5 units inside the edge of
    // the floor, which ends at 30.
    float range = 25;

protected:
    void onUpdate() override {
        auto* agent = getComponent<engine::NavAgent>();
        // An agent with no path gets past this test, so the first target needs no separate start
        // step. A pending path is waited for, as a new target each frame could replace the request
        // before it is answered.
        if (!agent || agent->pathPending() || (agent->hasPath() && agent->remainingDistance() > 0.2f)) return;
        auto& r = engine().random();
        agent->setDestination({r.range(-range, range), 0, r.range(-range, range)});
    }
};

// Looks for the player along a ray every physics step, as an enemy's gun would.
class Lookout : public engine::Component {
public:
    // Counts physics steps whose ray reached the player, not separate sightings, so a player in
    // view for 50 steps adds 50.
    int hits = 0;
    float walked = 0;

protected:
    void onPhysicsStep() override {
        engine::GameObject* player = engine().find("/Player");
        if (!player) return;
        engine::Physics& physics = engine::Physics::of(engine());
        engine::Vec3 from = transform().position() + engine::Vec3{0, 1.5f, 0};
        auto hit = physics.raycast({.origin = from, .direction = player->transform.position() - from, .maxDistance = 100});
        hits += hit && hit->owner() == player;
        engine::Vec3 at = transform().position();
        // The first step only records the position. Without seen_, an enemy starting at (-18, 0,
        // -24) would be credited with about 30 units measured from the zero vector.
        if (seen_) walked += engine::distance(at, last_);
        last_ = at;
        seen_ = true;
    }

private:
    engine::Vec3 last_{};
    bool seen_ = false;
};

std::string crate(int i) {
    float p[3];
    cratePosition(i, p);
    return fmt::format(R"({{"name": "Crate{}", "position": [{}, {}, {}], "components": [{{"type": "RigidBody"}}, {{"type": "BoxCollider"}}]}})",
                       i, p[0], p[1], p[2]);
}

std::unique_ptr<engine::Engine> load(const nlohmann::json& doc, bool allowSleep) {
    engine::registerPhysicsTypes();
    engine::registerNavTypes();
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = std::make_unique<engine::Engine>(config);
    // Both systems are added before the scene is built, so its bodies and agents find them already
    // in the engine.
    e->addSystem(std::make_unique<engine::Physics>(*e)).setSleepingAllowed(allowSleep);
    e->addSystem(std::make_unique<engine::Navigation>(*e));
    e->switchScene(engine::buildScene(*e, doc, "bench"));
    return e;
}

nlohmann::json document(const std::string& objects) {
    return nlohmann::json::parse(R"({"format": "bayguard-scene/1", "name": "bench", "objects": [)" + objects + "]}");
}

// One unit thick and centred at -0.5, so the top surface lies at y = 0.
const char* kFloor =
    R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]})";

}  // namespace

// Fills rows along x first: crate 27 is column 2, row 1, so it goes to (-20, 0.5, -22). 500 crates
// make 20 rows, the last at z = 14.
void cratePosition(int i, float out[3]) {
    const int column = i % kCratesPerRow, row = i / kCratesPerRow;
    out[0] = static_cast<float>(column) * kCrateSpacing - 24;
    out[1] = 0.5f;
    out[2] = static_cast<float>(row) * kCrateSpacing - 24;
}

std::unique_ptr<engine::Engine> crateScene(int crates, int agents, bool allowSleep) {
    std::string objects = kFloor;
    for (int i = 0; i < crates; ++i) objects += "," + crate(i);
    // Agents start one apart along z = 27, clear of the last row of 500 crates. The first is at x
    // = -25, so more than 56 would start beyond the floor's edge.
    for (int i = 0; i < agents; ++i)
        objects += fmt::format(R"(,{{"name": "Agent{}", "position": [{}, 0, 27], "components": [{{"type": "NavAgent"}}]}})", i,
                               i - 25);
    auto e = load(document(objects), allowSleep);
    for (int i = 0; i < agents; ++i) e->find(fmt::format("Agent{}", i))->addComponent<Wanderer>();
    return e;
}

std::unique_ptr<engine::Engine> enemyLevel(int enemies) {
    std::string objects = kFloor;
    for (int i = 0; i < 24; ++i)
        objects += fmt::format(R"(,{{"name": "Building{}", "position": [{}, 3, {}], "components": [{{"type": "BoxCollider", "size": [4, 6, 4]}}]}})",
                               i, (i % 6) * 9 - 22.5f, (i / 6) * 12 - 18);
    objects += R"(,{"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [{"type": "RigidBody",
        "freezeRotationX": true, "freezeRotationZ": true}, {"type": "CapsuleCollider"}]})";
    // Five to a row, with rows at z = -24, -12, 0 and 12 for twenty enemies, between the building
    // rows at -18, -6, 6 and 18. A 26th would start at z = 36, off the floor.
    for (int i = 0; i < enemies; ++i)
        objects += fmt::format(R"(,{{"name": "Enemy{}", "tag": "Enemy", "position": [{}, 0, {}], "components": [
            {{"type": "RigidBody", "isKinematic": true}}, {{"type": "CapsuleCollider", "center": [0, 1, 0]}},
            {{"type": "NavAgent", "speed": 2.5}}]}})",
                               i, (i % 5) * 9 - 18, (i / 5) * 12 - 24);
    auto e = load(document(objects), true);
    for (int i = 0; i < enemies; ++i) {
        engine::GameObject* g = e->find(fmt::format("Enemy{}", i));
        g->addComponent<Wanderer>();
        g->addComponent<Lookout>();
    }
    return e;
}

// The totals run from the creation of the level and are not reset here, so frames spent settling
// the scene count too.
EnemyWork enemyWork(engine::Engine& level) {
    EnemyWork w;
    for (Lookout* l : level.findObjectsOfType<Lookout>()) {
        w.sightings += l->hits;
        w.walked += l->walked;
    }
    return w;
}

}  // namespace physics_bench
