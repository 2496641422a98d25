// Tells the scene which controls the player is using, whether from touch, mouse or
// keyboard (they all feed the same on-screen input layer): each event fires on every
// frame its control is in use, so a listener that waits for its turn still hears it.
// Nothing fires while the game is paused (time scale 0).
#pragma once

#include "engine/core/component.h"
#include "engine/scene/event.h"

namespace engine {
class Slider;
}

class PlayerActions : public engine::Component {
public:
    engine::Ref<engine::Slider> gear;        // the jet ski's lever: 1 ahead, 0 reverse
    engine::Ref<engine::GameObject> robot;   // the robot form
    engine::Event onThrottle;                // "Forward" held with the lever ahead
    engine::Event onTurn;                    // steering either way
    engine::Event onReverse;                 // "Forward" held with the lever at reverse
    engine::Event onRobot;                   // the robot form is live
    engine::Event onShoot;                   // fire held while the robot form is live

protected:
    void onUpdate() override;
};
