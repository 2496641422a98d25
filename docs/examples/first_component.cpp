// A first component: a beacon that blinks its light object on and off, set up from a scene
// file, driven by a timed routine, and counting its blinks through a call by name.
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_loader.h"

class Beacon : public engine::Component {
public:
    engine::Ref<engine::GameObject> lamp;  // set by the scene file: a path
    double interval = 0.5;                 // game seconds between blinks
    int blinks = 0;

    void CountBlink() { ++blinks; }  // a handler, callable by its registered name

protected:
    void onStart() override { startRoutine(blink(), "blink"); }

private:
    engine::Routine blink() {
        while (lamp) {
            co_await engine::WaitSeconds{interval};
            lamp->setActive(!lamp->activeSelf());
            call("CountBlink");
            engine().log().print("beacon: lamp {}", lamp->activeSelf() ? "on" : "off");
        }
    }
};

int main() {
    engine::registerType<Beacon>("Beacon")
        .field("lamp", &Beacon::lamp).field("interval", &Beacon::interval).method("CountBlink", &Beacon::CountBlink);
    engine::Engine engine;  // headless, logs to standard error
    auto scene = engine::buildScene(engine, nlohmann::json::parse(R"({
        "format": "bayguard-scene/1", "name": "Harbour",
        "objects": [ { "name": "Lamp" },
                     { "name": "Tower", "components": [ { "type": "Beacon", "lamp": "/Lamp", "interval": 0.25 } ] } ]
    })"), "harbour.json");
    engine.switchScene(std::move(scene));
    for (int frame = 0; frame < 60; ++frame) engine.frame(1.0 / 60);  // one second
    auto* beacon = engine.findObjectOfType<Beacon>();
    engine.log().print("beacon: {} blinks in one second", beacon->blinks);
    // Started in the first frame (t = 1/60 s), it blinks at 0.27, 0.52 and 0.77 s.
    return beacon->blinks == 3 ? 0 : 1;
}
