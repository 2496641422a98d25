// Keeps the player's live form in the world: should it ever drop below the level's
// floor height (through a gap in the scenery, off an edge), it is put back, still, at
// the current level's spawn point, once per fall, with a log line saying so.
#pragma once

#include "engine/core/component.h"

class WorldFloor : public engine::Component {
public:
    float floorHeight = -10;  // designer-set: below this a form has left the world

    [[nodiscard]] int putBackCount() const { return putBack_; }

protected:
    void onUpdate() override;

private:
    int putBack_ = 0;
};
