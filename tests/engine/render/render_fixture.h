// Small scenes for the render tests: an engine with the render types registered and a
// scene built from inline JSON.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/render/render_types.h"
#include "engine/scene/scene_loader.h"

namespace render_test {

inline void registerOnce() {
    static bool done = [] {
        engine::registerRenderTypes();
        return true;
    }();
    (void)done;
}

// An engine holding the scene whose objects are `objectsJson` (a JSON array).
inline std::unique_ptr<engine::Engine> engineWith(const std::string& objectsJson) {
    registerOnce();
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = std::make_unique<engine::Engine>(config);
    auto doc = nlohmann::json::parse(R"({"format": "bayguard-scene/1", "name": "Fixture", "objects": )" + objectsJson + "}");
    e->switchScene(engine::buildScene(*e, doc, "fixture"));
    return e;
}

}  // namespace render_test
