// Small worlds for physics tests: an engine with the physics system, a scene built from
// JSON, fixed frames of one physics step each, and a component that records contacts.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_loader.h"

namespace physics_test {

struct Contact {
    std::string kind;   // "trigger enter", "collision exit"...
    std::string self;   // the receiving side's collider object
    std::string other;  // the other collider's object
    std::string otherBody;  // the other collider's body object, "" for none
    int step;
};

// Records every contact event its object receives.
class ContactLog : public engine::Component {
public:
    std::vector<Contact> events;

    [[nodiscard]] int count(const std::string& kind) const {
        int n = 0;
        for (auto& e : events) n += e.kind == kind;
        return n;
    }

private:
    void onTriggerEnter(const engine::Collision& c) override { add("trigger enter", c); }
    void onTriggerStay(const engine::Collision& c) override { add("trigger stay", c); }
    void onTriggerExit(const engine::Collision& c) override { add("trigger exit", c); }
    void onCollisionEnter(const engine::Collision& c) override { add("collision enter", c); }
    void onCollisionExit(const engine::Collision& c) override { add("collision exit", c); }
    void add(const char* kind, const engine::Collision& c) {
        events.push_back({kind, c.thisCollider ? c.thisCollider->gameObject().name : "?", c.other ? c.other->name : "?",
                          c.otherBody ? c.otherBody->gameObject().name : "",
                          static_cast<int>(std::lround(engine().time().physicsTime / engine().time().physicsStep))});
    }
};

inline void registerTestTypes() {
    engine::registerPhysicsTypes();
    static bool done = false;
    if (done) return;
    done = true;
    engine::registerType<ContactLog>("ContactLog");
}

inline engine::EngineConfig quietConfig() {
    engine::EngineConfig c;
    c.logToStderr = false;
    return c;
}

// An engine with physics running one scene; frame() advances exactly one physics step.
class World {
public:
    explicit World(const std::string& sceneJson) : engine(quietConfig()) {
        registerTestTypes();
        engine.log().setKeep(true);
        physics = &engine.addSystem(std::make_unique<engine::Physics>(engine));
        engine.switchScene(engine::buildScene(engine, nlohmann::json::parse(sceneJson), "fixture"));
    }
    void frame() { engine.frame(engine.time().physicsStep); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    [[nodiscard]] engine::GameObject& object(const std::string& path) const {
        engine::GameObject* g = engine.scene()->find(path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }
    template <class T>
    [[nodiscard]] T& component(const std::string& path) const {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    [[nodiscard]] engine::RigidBody& body(const std::string& path) const { return component<engine::RigidBody>(path); }
    [[nodiscard]] ContactLog& log(const std::string& path) const { return component<ContactLog>(path); }

    engine::Engine engine;
    engine::Physics* physics = nullptr;
};

// A scene document around a list of objects (JSON text of the array's items).
inline std::string scene(const std::string& objects, const std::string& physics = R"({"gravity": [0, -9.81, 0]})") {
    return R"({"format": "bayguard-scene/1", "name": "fixture", "physics": )" + physics + R"(, "objects": [)" + objects +
           "]}";
}

// A static floor whose top is at y = 0.
inline const char* kFloor =
    R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

}  // namespace physics_test
