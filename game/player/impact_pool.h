// Where a shot lands, sparks: copies of the gun's inactive impact object, each shown for
// a fixed time. A copy whose time is up is switched off and kept, and the next hit shows
// it again (moved, its effects started afresh as a new copy's would be), so steady
// fighting spawns and destroys nothing. The copies a gun's rate of fire can have out at
// once are made when the level loads, so play allocates nothing for them; only a burst
// of hits faster than that makes a new one.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class ImpactPool {
public:
    // Shows a copy of `impact` at `at`, turned to `facing`, for `seconds` of game time.
    engine::GameObject& show(engine::Engine& e, const engine::GameObject& impact, engine::Vec3 at, engine::Quat facing,
                             double seconds);
    // Makes copies of `impact`, switched off, until the pool holds `count`: the number
    // a gun firing `shotsPerSecond`, each shown for `seconds`, can have out at once.
    void reserve(engine::Engine& e, const engine::GameObject& impact, int count);
    [[nodiscard]] static int copiesFor(double shotsPerSecond, double seconds);
    [[nodiscard]] std::size_t size() const { return copies_.size(); }

private:
    engine::GameObject& makeCopy(engine::Engine& e, const engine::GameObject& impact, engine::Vec3 at, engine::Quat facing);
    std::vector<engine::Ref<engine::GameObject>> copies_;
};

// On a shown copy: switches its object off when its time is up.
class ImpactTimer : public engine::Component {
public:
    double until = 0;  // game time

protected:
    void onUpdate() override;
};
