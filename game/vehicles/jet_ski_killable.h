// The player's death while no walking or flying form is live: on the jet ski, or while
// the transformation plays. The shared health calls the first killable below the hub;
// without this one a player whose hit points ran out on the water could neither switch
// forms nor lose the level.
#pragma once

#include "engine/core/component.h"
#include "game/core/damage.h"

class JetSkiKillable : public engine::Component, public IKillable {
public:
    // Stops the craft on this object, if there is one, and loses the level.
    void Die() override;
};
