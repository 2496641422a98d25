// Finding components of a type among an object's components without a dynamic_cast for
// each one: whether a component's class is (or derives from) the type asked for is fixed
// per pair of classes, so the answer is remembered in a small table per asked-for type,
// keyed by the component's class.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine::detail {

// Answers by class: each slot holds the address of a class's type_info with the answer
// in its lowest bit (type_info objects are pointer-aligned). Slots are written once,
// from empty; a full table simply stops remembering. Safe to share between threads: a
// race costs at most a second dynamic_cast.
class CastMemo {
public:
    static constexpr int kUnknown = -1;
    // 1: components of the class are of the type, 0: they are not, kUnknown: not seen.
    [[nodiscard]] int find(const std::type_info& type) const {
        const auto key = reinterpret_cast<std::uintptr_t>(&type);
        for (std::size_t i = 0, s = home(key); i < kSlots; ++i, s = (s + 1) % kSlots) {
            std::uintptr_t v = slots_[s].load(std::memory_order_relaxed);
            if (v == 0) return kUnknown;
            if ((v & ~std::uintptr_t{1}) == key) return static_cast<int>(v & 1);
        }
        return kUnknown;
    }
    void remember(const std::type_info& type, bool is);

private:
    static constexpr std::size_t kSlots = 64;
    [[nodiscard]] static std::size_t home(std::uintptr_t key) { return ((key >> 3) ^ (key >> 9)) % kSlots; }
    std::atomic<std::uintptr_t> slots_[kSlots]{};
};

}  // namespace engine::detail

namespace engine {

// `c` as a T, or null: the same answer as dynamic_cast<T*>(c), without its cost when T
// is a component class. For loops over components that run every frame.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> && requires(Component* p) { static_cast<T*>(p); }) {
        constinit static detail::CastMemo memo;
        const std::type_info& type = typeid(*c);
        int known = memo.find(type);
        if (known == detail::CastMemo::kUnknown) {
            known = dynamic_cast<T*>(c) != nullptr ? 1 : 0;
            memo.remember(type, known == 1);
        }
        // A component holds one Component part, so the downcast is the dynamic one.
        return known == 1 ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);  // an interface beside Component: a cross-cast
    }
}

}  // namespace engine
