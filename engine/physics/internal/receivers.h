// The components that hear of a contact on a scene object, kept between steps. A trigger
// that goes on touching tells the same components every step; the list is taken once and
// checked against the object's components each time, so a steady stay costs no handle
// copies. Internal to the physics library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
        for (std::size_t i = 0; i < e.held.size(); ++i) hear(e.held[i].handle.get());
    }

    // Forgets every list (a scene went); lists still in use stay until they are done.
    void clear();

private:
    // One of the object's components when the list was taken, and a handle to it.
    struct Held {
        const Component* seen = nullptr;
        Ref<Component> handle;
    };
    struct Entry {
        std::vector<Held> held;  // the object's component list when taken, in order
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

    // The entry last found for an object, by its address: a trigger stay asks for the same
    // few objects step after step, and this spares the table's lookup. Entries never move
    // (the table keeps its nodes) and only clear() drops them, which empties this too.
    struct Recent {
        const GameObject* object = nullptr;
        Entry* entry = nullptr;
    };
    static constexpr std::size_t kRecent = 64;
    [[nodiscard]] static std::size_t recentSlot(const GameObject& object) {
        return (reinterpret_cast<std::uintptr_t>(&object) >> 4) % kRecent;
    }

    std::unordered_map<const GameObject*, Entry> entries_;
    std::array<Recent, kRecent> recent_{};
    int inUse_ = 0;
};

}  // namespace engine::detail
