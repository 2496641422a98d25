// Base of readers of nested JSON data files (animation graphs, sound definitions): it
// keeps the JSON pointer of the value being read, so a fault names its place as
// "FILE: /states/2/speed: reason".
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/data_error.h"
#include "engine/scene/read_context.h"

namespace engine {

class JsonWalker {
public:
    JsonWalker(std::string file, std::string pointer) : file_(std::move(file)), pointer_(std::move(pointer)) {}

protected:
    // Runs `f` with `step` (a key or an index) added to the pointer.
    template <class K, class F>
    void at(const K& step, F&& f) {
        std::size_t size = pointer_.size();
        if constexpr (std::is_integral_v<K>) pointer_ += "/" + std::to_string(step);
        else pointer_ += "/" + pointerStep(step);
        f();
        pointer_.resize(size);
    }
    [[noreturn]] void fail(const std::string& reason) const { throw DataError(file_, pointer_, reason); }

    std::string file_;
    std::string pointer_;
};

}  // namespace engine
