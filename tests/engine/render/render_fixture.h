// Small scenes for the render tests: an engine with the render types registered and a
// scene built from inline JSON.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/render/render_types.h"
#include "engine/scene/scene_loader.h"

namespace render_test {

// Mesa's shader cache stores newly compiled programs from a thread of its own, which can
// still be at work when a short test exits; LeakSanitizer's stop-the-world at exit then
// crashes on it. Tests that draw compile their few programs afresh instead.
inline void noShaderCacheWrites() { setenv("MESA_SHADER_CACHE_DISABLE", "true", 0); }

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
