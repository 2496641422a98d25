// A whole engine for the bike tests: scenes from inline JSON or fixture files, fixed-step
// frames, keys and on-screen axes, and the kept log.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/bootstrap.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"
#include "../game_process.h"

class BikeWorld : public ::testing::Test {
protected:
    void SetUp() override { e = game_test::freshGame(); }
    void TearDown() override {
        e.reset();
        game_test::forgetGameState();
    }

    // Builds `objects` (a JSON array text) as the loaded scene and runs no frame yet.
    void scene(const std::string& objects) {
        auto doc = nlohmann::json::parse(R"({"format": "bayguard-scene/1", "name": "BikeFixture", "objects": )" + objects + "}");
        e->switchScene(engine::buildScene(*e, doc, "fixture"));
    }
    void sceneFile(const std::string& name) {
        engine::SceneManager::of(*e).loadFileNow(std::filesystem::path(BAYGUARD_TEST_DIR) / "fixtures" / name);
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) e->frame(dt);
    }
    void run(double seconds, double dt = 1.0 / 60) { frames(static_cast<int>(std::lround(seconds / dt)), dt); }
    // The key goes down at the start of the next frame and up at the start of the one after.
    void press(engine::Key key) {
        keyEvent(key, true);
        e->frame(1.0 / 60);
        keyEvent(key, false);
    }
    void axis(const char* name, float value) { engine::Input::of(*e).setVirtualAxis(name, value); }

    [[nodiscard]] engine::GameObject& object(const char* path) const {
        engine::GameObject* g = e->scene()->find(path);
        if (!g) throw std::runtime_error(std::string("no object at ") + path);
        return *g;
    }
    template <class T>
    [[nodiscard]] T& component(const char* path) const {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error(std::string("no such component on ") + path);
        return *c;
    }
    [[nodiscard]] int count(const std::string& needle) const {
        int n = 0;
        for (const auto& l : e->log().lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::Engine> e;

private:
    void keyEvent(engine::Key key, bool down) {
        engine::InputEvent ev;
        ev.kind = engine::InputEvent::Kind::Key;
        ev.key = key;
        ev.down = down;
        engine::Input::of(*e).push(ev);
    }
};

// Degrees wrapped into (-180, 180], for reading headings and rolls.
inline float signedAngle(float degrees) { return engine::deltaAngle(0, degrees); }
