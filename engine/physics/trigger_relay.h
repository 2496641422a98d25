// Turns the trigger contacts of the trigger collider on its own object into scene event
// bindings, optionally only for colliders carrying one tag.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/scene/event.h"

namespace engine {

class TriggerRelay : public Component {
public:
    std::string tag;  // "" = any collider
    Event onEnter;
    Event onExit;

private:
    void onTriggerEnter(const Collision& c) override;
    void onTriggerExit(const Collision& c) override;
    [[nodiscard]] bool accepts(const Collision& c) const;
};

}  // namespace engine
