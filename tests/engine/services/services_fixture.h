// An engine with input, UI and services for service tests, and helpers to run it.
#pragma once

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"
#include "engine/services/services.h"
#include "engine/ui/ui_system.h"

namespace servicetest {

// Builds an engine that a test drives by hand, one fixed-length frame at a time. Constructing a
// Rig registers the component types before it adds the systems; load then swaps in a scene built
// from JSON text, run steps frames, and count looks through the log lines.
constexpr double kFrame = 1.0 / 60.0;

struct Rig {
    explicit Rig(std::filesystem::path dataDir = {}) : engine(config(std::move(dataDir))) {
        engine::registerUiTypes();
        engine::registerServiceTypes();
        engine.log().setKeep(true);
        engine.addSystem(std::make_unique<engine::Input>(engine));
        engine.addSystem(std::make_unique<engine::UiSystem>(engine));
        engine::addServices(engine);
    }
    // Static because the constructor calls it while engine is still being initialised.
    static engine::EngineConfig config(std::filesystem::path dataDir) {
        engine::EngineConfig c;
        c.logToStderr = false;
        c.dataDir = std::move(dataDir);
        return c;
    }
    void load(const std::string& objects) {
        // The text is pasted in as a JSON array, so it must be complete; parse throws on bad JSON.
        auto doc = nlohmann::json::parse(R"({"format": "bayguard-scene/1", "name": "fixture", "objects": )" + objects + "}");
        engine.switchScene(engine::buildScene(engine, doc, "fixture"));
    }
    // Runs whole frames for `seconds` of real time.
    void run(double seconds) {
        // Rounding keeps a quotient that lands a hair under a whole number from losing a frame:
        // 0.4 s gives 24 frames.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) engine.frame(kFrame);
    }
    [[nodiscard]] int count(const std::string& line) {
        int n = 0;
        for (auto& l : engine.log().lines())
            if (l.size() >= line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0) ++n;
        return n;
    }
    engine::Engine engine;
};

}  // namespace servicetest
