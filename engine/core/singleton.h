// The single-instance base of scene controllers. `Instance()` returns the cached
// instance while it still exists; otherwise the first active component of the type in
// the loaded scene, or a new scene object carrying a new one. A destroyed instance
// counts as absent, so after a scene reload the next access finds the new controller.
#pragma once

#include "engine/core/engine.h"

namespace engine {

template <class T>
class SingletonPattern : public Component {
public:
    static T* Instance() {
        Engine* engine = Engine::current();
        T* cached = cached_.get();
        if (cached && &cached->engine() == engine) return cached;
        if (!engine) return nullptr;
        T* found = engine->findObjectOfType<T>();
        if (!found) {
            const TypeInfo* info = TypeRegistry::global().find(typeid(T));
            GameObject& holder = engine->createObject(info ? info->name : "Singleton");
            found = &holder.addComponent<T>();
        }
        cached_ = found;
        return found;
    }
    // For tests that run several engines in one process.
    static void resetInstance() { cached_.reset(); }

protected:
    void onCreate() override {}

private:
    static inline Ref<T> cached_;
};

}  // namespace engine
