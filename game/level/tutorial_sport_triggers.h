// A marked spot of the tutorial: the first collider tagged "Player" that enters its
// trigger switches the spot off (each spot fires once) and fires onPlayerEnter.
#pragma once

#include "engine/core/component.h"
#include "engine/scene/event.h"

class TutorialSportTriggers : public engine::Component {
public:
    engine::Event onPlayerEnter;

protected:
    void onTriggerEnter(const engine::Collision& other) override;
};
