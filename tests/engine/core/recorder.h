// A component that writes every hook it receives into a shared journal, so tests can
// check the order the engine calls them in.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/registry.h"

namespace test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
public:
    std::string label = "?";
    bool recordUpdates = true;
    int calls = 0;
    int lastArg = 0;

    void Count() { ++calls; }
    void CountBy(int n) {
        calls += n;
        lastArg = n;
    }

protected:
    void note(const char* what) { journal().push_back(label + ":" + what); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override {
        if (recordUpdates) note("update");
    }
    void onPhysicsStep() override {
        if (recordUpdates) note("physics");
    }
    void onLateUpdate() override {
        if (recordUpdates) note("late");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

inline void registerTestTypes() {
    engine::registerType<Recorder>("Recorder")
        .field("label", &Recorder::label)
        .field("recordUpdates", &Recorder::recordUpdates)
        .field("calls", &Recorder::calls)
        .method("Count", &Recorder::Count)
        .method("CountBy", &Recorder::CountBy);
}

// An engine that keeps its log in memory and stays quiet.
inline engine::EngineConfig quietConfig() {
    engine::EngineConfig c;
    c.logToStderr = false;
    return c;
}

inline void runFrames(engine::Engine& e, int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) e.frame(dt);
}

}  // namespace test
