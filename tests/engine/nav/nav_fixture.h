// Small levels for navigation tests: an engine with physics and navigation, a scene from
// JSON, fixed 1/60 s frames, a temporary data directory for the mesh cache, and a content
// folder for shipped meshes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/nav/register_nav.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics.h"
#include "engine/scene/scene_loader.h"

namespace nav_test {

// Owns one fresh directory for as long as it lives. Copying is deleted because two owners would
// each remove the same tree.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's inside the buffer it is given, so the pattern has to be a
        // writable string that ends in them; afterwards it holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "bg-nav-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, which matters in a
        // destructor: an exception leaving it would end the whole test run.
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

class World {
public:
    // The order matters: component types are registered and both systems added before the scene is
    // built and switched in. Tests ask for the mesh straight after construction, without running a
    // frame.
    explicit World(const std::string& sceneJson, const std::filesystem::path& dataDir = {},
                   const std::filesystem::path& contentDir = {})
        : engine(config(dataDir, contentDir)) {
        engine::registerPhysicsTypes();
        engine::registerNavTypes();
        // Keeps the log lines in memory, which is what linesWith() searches.
        engine.log().setKeep(true);
        engine.addSystem(std::make_unique<engine::Physics>(engine));
        nav = &engine.addSystem(std::make_unique<engine::Navigation>(engine));
        engine.switchScene(engine::buildScene(engine, nlohmann::json::parse(sceneJson), "fixture"));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    [[nodiscard]] engine::GameObject& object(const std::string& path) const {
        engine::GameObject* g = engine.scene()->find(path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }
    [[nodiscard]] engine::NavAgent& agent(const std::string& path) const {
        auto* a = object(path).getComponent<engine::NavAgent>();
        if (!a) throw std::runtime_error("no agent on " + path);
        return *a;
    }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    [[nodiscard]] int linesWith(const std::string& text) {
        int n = 0;
        for (auto& l : engine.log().lines()) n += l.find(text) != std::string::npos;
        return n;
    }

    engine::Engine engine;
    engine::Navigation* nav = nullptr;

private:
    // Static because it runs in the constructor's initializer list, before any member exists.
    static engine::EngineConfig config(const std::filesystem::path& dataDir, const std::filesystem::path& contentDir) {
        engine::EngineConfig c;
        c.logToStderr = false;
        c.dataDir = dataDir;
        c.contentDir = contentDir;
        return c;
    }
};

// Takes JSON objects already joined by commas, without the enclosing brackets. The name "navlevel"
// turns up in log messages that tests look for.
inline std::string scene(const std::string& objects) {
    return R"({"format": "bayguard-scene/1", "name": "navlevel", "objects": [)" + objects + "]}";
}

// A 20 x 20 floor with its top at y = 0, and a wall 10 long, 1 thick and 2 high across
// the middle (x from -5 to 5 at z = 0).
inline const char* kFloorAndWall = R"(
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [10, 2, 1]}]})";

}  // namespace nav_test
