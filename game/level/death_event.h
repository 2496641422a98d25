// Fires a scene event once, in the frame the Health on its own object runs out: how the
// tutorial hears that one of its robots was destroyed.
#pragma once

#include "engine/core/component.h"
#include "engine/scene/event.h"

class DeathEvent : public engine::Component {
public:
    engine::Event onDeath;

protected:
    void onUpdate() override;

private:
    bool fired_ = false;
};
