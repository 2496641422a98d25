// A facility that takes part in the frame (physics, audio, input, rendering...). The
// engine calls every system's hooks, in the order the systems were added.
#pragma once

#include <cstdint>

namespace engine {

class Engine;
class Scene;

class System {
public:
    virtual ~System() = default;
    // Before anything else of a frame (input edges, replay events).
    virtual void frameBegin() { unused_ |= kFrameBegin; }
    // One simulation step, after the components' physics-step hooks; contact events of
    // the step are delivered from here.
    virtual void physicsStep(double /*step*/) { unused_ |= kPhysicsStep; }
    // After the components' per-frame updates.
    virtual void update() { unused_ |= kUpdate; }
    // After the components' late updates.
    virtual void lateUpdate() { unused_ |= kLateUpdate; }
    // Drawing, when there is a picture.
    virtual void render() { unused_ |= kRender; }
    // After pending destroys and scene switches.
    virtual void frameEnd() { unused_ |= kFrameEnd; }
    // The scene is about to be destroyed (before its objects go).
    virtual void sceneUnloading(Scene&) {}
    // A scene has been switched in and activated.
    virtual void sceneLoaded(Scene&) {}

    // The per-frame hooks by bit. The engine calls a hook only while the system has not
    // shown that it leaves it alone: the defaults above say so the first time they run.
    static constexpr std::uint8_t kFrameBegin = 1, kPhysicsStep = 2, kUpdate = 4, kLateUpdate = 8, kRender = 16,
                                  kFrameEnd = 32;

private:
    friend class Engine;
    std::uint8_t unused_ = 0;  // per-frame hooks found not overridden
};

}  // namespace engine
