// The components that hear of a contact on a scene object, kept between steps. A trigger
// that goes on touching tells the same components every step; the list is taken once and
// checked against the object's components each time, so a steady stay costs no handle
// copies. Internal to the physics library.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::detail {

class ReceiverCache {
public:
    // Calls `hear(Component*)` for each component `object` has now, in order, with null for
    // one destroyed by an earlier call. Handles are taken before the first call, so a
    // component added meanwhile does not hear, and one destroyed meanwhile is skipped.
    template <class F>
    void forEach(const GameObject& object, F&& hear) {
        Entry& e = entryFor(object);
        if (!e.current) {
            // The cached list is in use further up (a handler caused this delivery) and
            // cannot be replaced under it: a list of its own for this one.
            std::vector<Ref<Component>> own = snapshot(object);
            for (auto& r : own) hear(r.get());
            return;
        }
        Use use(*this, e);
        for (std::size_t i = 0; i < e.handles.size(); ++i) hear(e.handles[i].get());
    }

    // Forgets every list (a scene went); lists still in use stay until they are done.
    void clear();

private:
    struct Entry {
        std::vector<const Component*> seen;   // the object's component list when taken
        std::vector<Ref<Component>> handles;  // the same components, held
        int inUse = 0;
        bool current = false;  // set by entryFor: `handles` is the object's list now
    };
    class Use {
    public:
        Use(ReceiverCache& cache, Entry& e) : cache_(cache), e_(e) {
            ++e_.inUse;
            ++cache_.inUse_;
        }
        ~Use() {
            --e_.inUse;
            --cache_.inUse_;
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        ReceiverCache& cache_;
        Entry& e_;
    };

    Entry& entryFor(const GameObject& object);
    [[nodiscard]] static std::vector<Ref<Component>> snapshot(const GameObject& object);

    std::unordered_map<const GameObject*, Entry> entries_;
    int inUse_ = 0;
};

}  // namespace engine::detail
