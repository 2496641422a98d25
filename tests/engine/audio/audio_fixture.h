// An engine with the audio system on a null device, scenes from small JSON strings,
// frames at a fixed 1/60 s, and the log kept for checking messages.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/register_audio.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"

namespace audio_test {

inline constexpr double kFrame = 1.0 / 60.0;

inline engine::EngineConfig quietConfig(std::filesystem::path contentDir = {}) {
    engine::EngineConfig c;
    c.logToStderr = false;
    c.contentDir = std::move(contentDir);
    return c;
}

// A one-second tone, and a quarter-second one (at a rate that holds a quarter exactly).
inline nlohmann::json second() { return {{"tone", 440}, {"seconds", 1.0}}; }
inline nlohmann::json quarter() { return {{"tone", 660}, {"seconds", 0.25}, {"rate", 8000}}; }

class AudioFixture : public ::testing::Test {
protected:
    explicit AudioFixture(std::filesystem::path contentDir = {}) : engine(quietConfig(std::move(contentDir))) {
        engine::registerAudioTypes();
        engine.log().setKeep(true);
        auto device = std::make_unique<engine::NullAudioDevice>();
        null = device.get();
        audio = &engine.addSystem(std::make_unique<engine::Audio>(engine, std::move(device)));
    }

    // One object "/Speaker" carrying an AudioSource with these fields.
    void load(const nlohmann::json& sourceFields, bool active = true) {
        nlohmann::json component = sourceFields;
        component["type"] = "AudioSource";
        nlohmann::json speaker = {{"name", "Speaker"}, {"active", active}, {"components", {component}}};
        loadScene({{"format", "bayguard-scene/1"}, {"name", "fixture"}, {"objects", {speaker}}});
    }
    void loadScene(const nlohmann::json& doc) { engine.switchScene(engine::buildScene(engine, doc, "fixture.json")); }

    [[nodiscard]] engine::GameObject& speaker() const { return *engine.scene()->find("/Speaker"); }
    [[nodiscard]] engine::AudioSource& source() const { return *speaker().getComponent<engine::AudioSource>(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }

    [[nodiscard]] int logCount(std::string_view needle) const {
        const auto& lines = engine.log().lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(needle) != std::string::npos;
        }));
    }

    mutable engine::Engine engine;
    engine::NullAudioDevice* null = nullptr;
    engine::Audio* audio = nullptr;
};

}  // namespace audio_test
