// A bare engine with input and the UI, a scene built from a JSON string, and a probe
// component whose handlers record what buttons and sliders send them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_system.h"

namespace uitest {

// Scenes name these two handlers in their events: Take for a slider's value, Ping for a button's
// number. Entries are kept in order of arrival and never cleared, so a test sees the full history
// of its rig.
struct Probe : engine::Component {
    std::vector<double> values;
    std::vector<int> ints;
    void Take(float v) { values.push_back(v); }
    void Ping(int n) { ints.push_back(n); }
};

// Each Rig calls this, and a test program makes many; the flag lets the types be registered a
// single time.
inline void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::registerUiTypes();
    engine::registerType<Probe>("Probe").method("Take", &Probe::Take).method("Ping", &Probe::Ping);
}

// Wraps `objects` (a JSON array) in a scene document.
inline nlohmann::json sceneOf(const std::string& objects) {
    // The text is pasted in as it is, so it must be a complete JSON array; parse throws on
    // malformed text.
    return nlohmann::json::parse(R"({"format": "bayguard-scene/1", "name": "fixture", "objects": )" + objects + "}");
}

// The engine owns both systems; `input` and `ui` only point at them and are valid as long as the
// rig's engine lives.
struct Rig {
    // The order matters: types are registered before the scene that names them is built, and the
    // screen size is set before the first frame. That frame has already run when a test gets the
    // rig.
    explicit Rig(const std::string& objects, engine::Vec2 screen = {1280, 720}) : engine(config()) {
        registerOnce();
        // logged() searches the kept lines later.
        engine.log().setKeep(true);
        input = &engine.addSystem(std::make_unique<engine::Input>(engine));
        ui = &engine.addSystem(std::make_unique<engine::UiSystem>(engine));
        ui->setScreenSize(screen);
        engine.switchScene(engine::buildScene(engine, sceneOf(objects), "fixture"));
        engine.frame(1.0 / 60);
    }
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.logToStderr = false;
        return c;
    }
    // Throws with the path instead of returning null, so a mistyped path fails the test with a
    // clear message.
    engine::GameObject& at(const std::string& path) {
        engine::GameObject* g = engine.scene()->find(path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }
    template <class T>
    T& get(const std::string& path) {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    // Pushes the event and runs one frame, so its effects can be checked as soon as this returns.
    void send(const engine::InputEvent& e) {
        input->push(e);
        engine.frame(1.0 / 60);
    }
    void touch(engine::InputEvent::Phase phase, engine::Vec2 pixel, int pointer = 0) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Touch;
        e.phase = phase;
        e.pixel = pixel;
        e.pointer = pointer;
        send(e);
    }
    // Finds part of a line anywhere in the log since the rig was made, not just after the last
    // event.
    [[nodiscard]] bool logged(const std::string& part) {
        for (auto& l : engine.log().lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    engine::Engine engine;
    engine::Input* input;
    engine::UiSystem* ui;
};

}  // namespace uitest
