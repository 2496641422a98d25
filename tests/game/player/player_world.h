// The player's forms on a small level fixture: the whole engine, the fixture scene loaded
// with its instruction closed, fixed frames, input events and handy lookups.
#pragma once

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/bootstrap.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/nav/navigation.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/minimap.h"
#include "game/level/level_manager.h"
#include "game/player/character.h"
#include "game/player/health.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"
#include "../game_process.h"

namespace player_test {

inline const std::string kFixtures = std::string(BAYGUARD_TEST_DIR) + "/fixtures/";

class World {
public:
    static constexpr double kFrame = 1.0 / 60;

    using Edit = std::function<void(nlohmann::json&)>;

    // `level` 2 is a combat level, 1 a rescue level. `edit` changes the fixture's JSON
    // before it is built, for a variant of the scene.
    explicit World(int level = 2, const Edit& edit = {}) {
        e = game_test::freshGame();
        GameManager::Instance().CurrentLevel = level;
        GameManager::Instance().SessionStatus = 1;
        // Nothing here walks on a navigation mesh; baking one per test only costs time.
        engine::Navigation::of(*e).setWalkableLayers(0);
        if (edit) {
            std::ifstream file(kFixtures + "hub.json");
            nlohmann::json doc = nlohmann::json::parse(file);
            edit(doc);
            e->switchScene(engine::buildScene(*e, doc, "hub.json"));
        } else {
            engine::SceneManager::of(*e).loadFileNow(kFixtures + "hub.json");
        }
        e->frame(kFrame);
        // The level opens behind its instruction panel with the game paused.
        LevelManager::Instance()->HideInstruction();
    }
    ~World() {
        e.reset();
        game_test::forgetGameState();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void frame(double dt = kFrame) { e->frame(dt); }
    void run(double seconds, double dt = kFrame) {
        int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) e->frame(dt);
    }
    // Lets the switch cooldown that runs from the start of the level pass.
    void pastCooldown() { run(Character::kSwitchCooldown + 0.1); }

    [[nodiscard]] engine::GameObject& at(const std::string& path) const {
        engine::GameObject* g = e->scene()->find(path);
        if (!g) throw std::runtime_error("fixture has no " + path);
        return *g;
    }
    [[nodiscard]] bool on(const std::string& path) const { return at(path).activeSelf(); }
    [[nodiscard]] Character& hub() const { return *at("/Player").getComponent<Character>(); }
    [[nodiscard]] engine::GameObject& jetSki() const { return at("/Player/JetSki"); }
    [[nodiscard]] engine::GameObject& aircraft() const { return at("/Player/Aircraft"); }
    [[nodiscard]] engine::GameObject& robot() const { return at("/Player/Robot"); }
    [[nodiscard]] engine::RigidBody& body(const std::string& path) const {
        return *at(path).getComponent<engine::RigidBody>();
    }
    [[nodiscard]] engine::Input& input() const { return engine::Input::of(*e); }
    [[nodiscard]] engine::GameObject* mapTarget(const std::string& path) const {
        return at(path).getComponent<engine::MinimapView>()->target.get();
    }
    [[nodiscard]] int logCount(const std::string& needle) const {
        int n = 0;
        for (const auto& l : e->log().lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }

    // Presses or releases a key; it stays as it is until the next call.
    void holdKey(engine::Key k, bool down) {
        engine::InputEvent ev;
        ev.kind = engine::InputEvent::Kind::Key;
        ev.key = k;
        ev.down = down;
        input().push(ev);
    }
    // A press and a release, a frame each.
    void key(engine::Key k) {
        holdKey(k, true);
        frame();
        holdKey(k, false);
        frame();
    }
    void axis(const char* name, float value) { input().setVirtualAxis(name, value); }
    // Runs frames until the transformation model is put away, at most `limit` seconds.
    void untilTransformed(double limit = 3) {
        for (int i = 0; i < static_cast<int>(limit / kFrame) && on("/Player/Transformer"); ++i) frame();
    }

    std::unique_ptr<engine::Engine> e;
};

inline float yawOf(const engine::GameObject& g) {
    float y = g.transform.eulerAngles().y;
    return y > 180 ? y - 360 : y;
}

}  // namespace player_test
