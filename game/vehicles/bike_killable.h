// The motorbike package's bike as the game rides it: it answers the game's IKillable, so
// the shared Health finds it below the player, and the rider's death loses the level.
#pragma once

#include "engine/services/motorbike.h"
#include "game/core/damage.h"

class KillableMotorbike : public engine::Motorbike, public IKillable {
public:
    // Disables the bike and raises its crash flag (the package's death), marks the level
    // lost and asks the level controller to decide it. Only the first call counts.
    void Die() override;

    [[nodiscard]] bool dead() const { return dead_; }

private:
    bool dead_ = false;
};
