// The vehicle select screen. For now only its class-wide number of the vehicle on
// display, which the level controller reads when it places the player.
#pragma once

#include "engine/core/component.h"

class BusSelection : public engine::Component {
public:
    static inline int vehcileNumber = 1;  // 1-based, kept across scene changes
};
