// The remembered answers of component type tests.
#include "engine/core/component_cast.h"

namespace engine::detail {

// Records one answer by probing from the class's home slot and claiming the first empty slot
// atomically; nothing is stored if the class is already there or all 64 slots are taken.
void CastMemo::remember(const std::type_info& type, bool is) {
    const auto key = reinterpret_cast<std::uintptr_t>(&type);
    const std::uintptr_t value = key | (is ? 1 : 0);
    for (std::size_t i = 0, s = home(key); i < kSlots; ++i, s = (s + 1) % kSlots) {
        std::uintptr_t expected = 0;
        if (slots_[s].compare_exchange_strong(expected, value, std::memory_order_relaxed)) return;
        if ((expected & ~std::uintptr_t{1}) == key) return;  // remembered meanwhile
    }
}

}  // namespace engine::detail
