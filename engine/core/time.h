// The engine's clocks. Game time is scaled by the time scale; unscaled time is for the
// engine's own use (UI animation, replay timing).
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    static constexpr double kMaxFrame = 1.0 / 3.0;  // longest real frame the game sees
    double physicsStep = 0.02;                     // game seconds per physics step

    double time = 0;           // the game clock
    double deltaTime = 0;      // this frame's game time (the physics step inside physics hooks)
    double frameDelta = 0;     // this frame's game time, wherever it is read
    double unscaledTime = 0;   // real seconds since the start of the run
    double unscaledDelta = 0;
    double timeScale = 1;
    double physicsTime = 0;    // game time simulated by physics so far
    std::uint64_t frame = 0;   // frames begun so far; the log's f=
    bool inPhysicsStep = false;
};

}  // namespace engine
