// The mark every enemy robot carries; the player hub gathers them as auto-aim targets.
// The enemy's Health sits on the same object.
#pragma once

#include "engine/core/component.h"

class AIRobotCharacter : public engine::Component {};
