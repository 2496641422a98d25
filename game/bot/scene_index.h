// What the built-in player looks at in a level every frame (the panels' buttons, the
// civilians, the camp, the enemy robots), listed once when a scene loads, so that a frame
// asks only which of them are active instead of searching the whole scene with casts.
// The game makes none of these while a level runs; a list holds handles, so an object
// destroyed meanwhile simply drops out.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace bot {

template <class T>
class SceneList {
public:
    // Every T of the running scene, active or not, in the order a scene search finds them.
    void take(const engine::Engine& engine) {
        items_.clear();
        for (T* t : engine.findObjectsOfType<T>(true)) items_.emplace_back(&t->gameObject(), t);
    }
    // Calls f for the listed ones on an active object, in scene order: what
    // `findObjectsOfType<T>()` finds.
    template <class F>
    void forEachActive(F&& f) const {
        for (const auto& [object, t] : items_)
            if (const engine::GameObject* o = object.get(); o && o->activeInHierarchy()) f(t);
    }
    // The first of them on an active object: what `findObjectOfType<T>()` finds.
    [[nodiscard]] T* firstActive() const {
        for (const auto& [object, t] : items_)
            if (const engine::GameObject* o = object.get(); o && o->activeInHierarchy()) return t;
        return nullptr;
    }

private:
    std::vector<std::pair<engine::Ref<engine::GameObject>, T*>> items_;
};

// An object of the running scene named by its path, looked up once: `get` is what
// `Engine::find(path)` answers (the object while it is active in the hierarchy).
class ScenePath {
public:
    void take(const engine::Engine& engine, std::string_view path) {
        engine::Scene* scene = engine.scene();
        object_ = scene ? scene->find(path) : nullptr;
    }
    [[nodiscard]] engine::GameObject* get() const {
        engine::GameObject* o = object_.get();
        return o && o->activeInHierarchy() ? o : nullptr;
    }

private:
    engine::Ref<engine::GameObject> object_;
};

}  // namespace bot
