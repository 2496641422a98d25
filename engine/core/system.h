// A facility that takes part in the frame (physics, audio, input, rendering...). The
// engine calls every system's hooks, in the order the systems were added.
#pragma once

namespace engine {

class Engine;
class Scene;

class System {
public:
    virtual ~System() = default;
    // Before anything else of a frame (input edges, replay events).
    virtual void frameBegin() {}
    // One simulation step, after the components' physics-step hooks; contact events of
    // the step are delivered from here.
    virtual void physicsStep(double /*step*/) {}
    // After the components' per-frame updates.
    virtual void update() {}
    // After the components' late updates.
    virtual void lateUpdate() {}
    // Drawing, when there is a picture.
    virtual void render() {}
    // After pending destroys and scene switches.
    virtual void frameEnd() {}
    // The scene is about to be destroyed (before its objects go).
    virtual void sceneUnloading(Scene&) {}
    // A scene has been switched in and activated.
    virtual void sceneLoaded(Scene&) {}
};

}  // namespace engine
