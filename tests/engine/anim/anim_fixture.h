// An engine with the animation system, scenes built from small JSON strings, frames at
// a fixed 1/60 s, and the log kept for checking messages.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/register_anim.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_list.h"
#include "engine/scene/scene_loader.h"

namespace anim_test {

// Tests measure time in these steps: 60 frames make one second, so 30 frames are half of a 1 s
// state and a quarter of a 2 s one.
inline constexpr double kFrame = 1.0 / 60.0;

// Asset names such as "anim/walker" resolve under this folder, by default the test fixtures.
inline engine::EngineConfig quietConfig(std::filesystem::path contentDir = BAYGUARD_TEST_DIR "/fixtures") {
    engine::EngineConfig c;
    c.logToStderr = false;
    c.contentDir = std::move(contentDir);
    return c;
}

class AnimFixture : public ::testing::Test {
protected:
    // The Animator type has to be registered before a scene that uses it is built, and the log has
    // to keep its lines for logCount to find them. The engine owns the system; anim only borrows
    // it.
    AnimFixture() : engine(quietConfig()) {
        engine::registerAnimTypes();
        engine.log().setKeep(true);
        anim = &engine.addSystem(std::make_unique<engine::Animation>(engine));
    }

    // One object "/Robot" carrying an Animator with these fields.
    void load(const nlohmann::json& animatorFields, const nlohmann::json& extraObjects = nlohmann::json::array()) {
        nlohmann::json component = animatorFields;
        component["type"] = "Animator";
        nlohmann::json objects = extraObjects;
        // Robot goes in front of the extra objects, so its Animator sits at
        // /objects/0/components/0, the place the expected error messages name.
        objects.insert(objects.begin(), nlohmann::json::object({{"name", "Robot"}, {"components", {component}}}));
        loadScene({{"format", "bayguard-scene/1"}, {"name", "fixture"}, {"objects", objects}});
    }
    // A mistake in the document throws engine::DataError with "fixture.json" as the file name.
    void loadScene(const nlohmann::json& doc) { engine.switchScene(engine::buildScene(engine, doc, "fixture.json")); }

    // Neither this lookup nor the next is checked for null: a scene with /Robot and its Animator
    // must be loaded first.
    [[nodiscard]] engine::GameObject& robot() const { return *engine.scene()->find("/Robot"); }
    [[nodiscard]] engine::Animator& animator() const { return *robot().getComponent<engine::Animator>(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }

    // Counts lines that hold the text, so two matches within one line count once.
    [[nodiscard]] int logCount(std::string_view needle) const {
        const auto& lines = engine.log().lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(needle) != std::string::npos;
        }));
    }

    // Mutable lets the const helpers above reach the engine as a non-const object.
    mutable engine::Engine engine;
    engine::Animation* anim = nullptr;
};

// A walking graph: Idle and Walk by "forward", a one-shot Jump on "jump", Death from code.
inline nlohmann::json walkGraph() {
    // No "entry" is given, so play starts in Idle, the first state. Of the transitions, Walk to
    // Idle alone gives a fade.
    return nlohmann::json::parse(R"({
      "parameters": { "forward": 0, "turn": 0, "jump": false },
      "joints": ["leg"],
      "states": [
        { "name": "Idle", "length": 2, "loop": true },
        { "name": "Walk", "length": 1, "loop": true,
          "rootMotion": { "velocityBy": { "forward": [0, 0, 1.5] }, "turnRateBy": { "turn": 90 } },
          "pose": { "leg": [[0, [30, 0, 0]], [0.5, [-30, 0, 0]], [1, [30, 0, 0]]] } },
        { "name": "Jump", "length": 0.5 },
        { "name": "Death", "length": 1 }
      ],
      "transitions": [
        { "from": "Idle", "to": "Walk", "when": [ { "param": "forward", "greater": 0.1 } ] },
        { "from": "Walk", "to": "Idle", "duration": 0.25, "when": [ { "param": "forward", "less": 0.1 } ] },
        { "from": "any", "to": "Jump", "when": [ { "param": "jump", "is": true } ] },
        { "from": "Jump", "to": "Idle", "exitTime": 1 }
      ]
    })");
}

}  // namespace anim_test
