// The player hub: the one object that knows which of the player's three forms is live.
// So far it carries what the level controller asks of it: the live form and the first
// minimap view, whose parent is the minimap panel.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class MinimapView;
}

class Character : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> controllers;  // the forms by form index
    engine::Ref<engine::GameObject> currentController;         // the live form
    engine::Ref<engine::MinimapView> map;                       // the first minimap view

    // The hub of the running level; set when the hub starts, empty once it is destroyed.
    static Character* Instance() { return _instance.get(); }

protected:
    void onCreate() override;
    void onStart() override;

private:
    static inline engine::Ref<Character> _instance;
};
