// Reading the on-screen input layer and the live form once a frame.
#include "game/level/player_actions.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/slider.h"

// A paused game takes no lessons: a step taken now would set the time scale back to 1
// behind the pause panel.
void PlayerActions::onUpdate() {
    if (engine().timeScale() == 0) return;
    engine::Input& input = engine::Input::of(engine());
    const bool robotLive = robot && robot->activeInHierarchy();
    const bool go = input.virtualAxis("Forward") > 0;
    const bool reverse = gear && gear->value() < 0.5f;
    const bool turning = input.virtualAxis("Left") > 0 || input.virtualAxis("Right") > 0 ||
                         std::fabs(input.virtualAxis("Horizontal")) > 0;
    if (go && !reverse && !robotLive) onThrottle.invoke(engine());
    if (turning) onTurn.invoke(engine());
    if (go && reverse && !robotLive) onReverse.invoke(engine());
    if (robotLive) onRobot.invoke(engine());
    if (robotLive && input.virtualButton("Jump")) onShoot.invoke(engine());
}
