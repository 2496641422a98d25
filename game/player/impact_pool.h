// Where a shot lands, sparks: copies of the gun's inactive impact object, each shown for
// a fixed time. A copy whose time is up is switched off and kept, and the next hit shows
// it again (moved, its effects started afresh as a new copy's would be), so steady
// fighting spawns and destroys nothing. Only a burst of hits faster than the copies
// come free makes a new one.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class ImpactPool {
public:
    // Shows a copy of `impact` at `at`, turned to `facing`, for `seconds` of game time.
    engine::GameObject& show(engine::Engine& e, const engine::GameObject& impact, engine::Vec3 at, engine::Quat facing,
                             double seconds);

private:
    std::vector<engine::Ref<engine::GameObject>> copies_;
};

// On a shown copy: switches its object off when its time is up.
class ImpactTimer : public engine::Component {
public:
    double until = 0;  // game time

protected:
    void onUpdate() override;
};
