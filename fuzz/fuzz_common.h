// What every harness shares: the fuzzer's bytes as text, and the one way a reader may
// refuse them (a DataError). Anything else that escapes is a fault the fuzzer reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
