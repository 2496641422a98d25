// One bit per slot of a record list (the world's colliders, say): set when the record's
// transform moved (its watch is hooked on these marks) or a field of its component was
// written, so a sync visits only the marked records, in slot order: the order in which
// Bullet sees leaf updates decides its tree's shape and its pair order, so it must not
// depend on how the records were found. Internal to the physics library.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/transform.h"

namespace engine::detail {

class SlotMarks {
public:
    SlotMarks() = default;
    SlotMarks(const SlotMarks&) = delete;  // watches point at `hook_`
    SlotMarks& operator=(const SlotMarks&) = delete;

    // Marks `slot` from now on whenever `w`'s transform moves; room is made for it.
    void hook(TransformWatch& w, std::size_t slot) {
        reserve(slot + 1);
        w.marks = &hook_;
        w.index = static_cast<std::uint32_t>(slot);
    }
    // The record at `from` now sits at `to` (a removal moved the last one down): its mark
    // goes with it, and `from` is left unmarked.
    void moveSlot(TransformWatch& w, std::size_t from, std::size_t to) {
        if (test(from)) mark(to);
        else clear(to);
        clear(from);
        w.index = static_cast<std::uint32_t>(to);
    }

    void mark(std::size_t slot) { words_[slot >> 6] |= bit(slot); }
    void clear(std::size_t slot) { words_[slot >> 6] &= ~bit(slot); }
    [[nodiscard]] bool test(std::size_t slot) const { return (words_[slot >> 6] & bit(slot)) != 0; }

    // Calls `visit(slot)` for every marked slot in increasing order, unmarking each just
    // before its visit: the walk a loop over every slot would make. A visit that marks a
    // slot after its own has it visited in this walk; one at or before its own, in the next.
    template <class Visit>
    void drain(Visit&& visit) {
        for (std::size_t i = 0; i < words_.size(); ++i) {
            std::uint64_t passed = 0;  // bits of this word at or below the last visit
            while (const std::uint64_t w = words_[i] & ~passed) {
                const auto b = static_cast<unsigned>(std::countr_zero(w));
                passed = b == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << b) - 1;
                words_[i] &= ~(std::uint64_t{1} << b);
                visit(i * 64 + b);
            }
        }
    }

private:
    static std::uint64_t bit(std::size_t slot) { return std::uint64_t{1} << (slot & 63); }
    void reserve(std::size_t slots) {
        const std::size_t words = (slots + 63) / 64;
        if (words <= words_.size()) return;
        words_.resize(words);
        hook_.words = words_.data();
    }

    std::vector<std::uint64_t> words_;
    WatchMarks hook_;  // what the hooked watches write through
};

}  // namespace engine::detail
