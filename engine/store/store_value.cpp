// Reading a stored value as another kind, and the text form of a value for the command
// line and `inspect`.
#include "engine/store/store_value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

namespace engine {
namespace store_detail {
namespace {

// Converts a stored value to the kind a caller asks for, and renders one as text. The numeric
// readers and the formatter visit the variant with one lambda for each alternative, so a new
// alternative fails to compile until each of them handles it. No state is kept between calls.
constexpr double kIntMin = std::numeric_limits<int>::min();
constexpr double kIntMax = std::numeric_limits<int>::max();

// Merges the call operators of several lambdas into one overload set, from which std::visit picks
// by the held type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

int readAsInt(const Store::Value& value, int fallback) {
    return std::visit(Overloaded{
                          [](std::int64_t v) {
                              // Clamped while still 64 bits wide, so 3000000000 reads as
                              // 2147483647 instead of wrapping.
                              return static_cast<int>(std::clamp<std::int64_t>(
                                  v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
                          },
                          [fallback](double v) {
                              // std::clamp would let NaN through, and casting NaN to int is
                              // undefined.
                              if (std::isnan(v)) return fallback;
                              // A double holds both int limits exactly, so the clamped value
                              // always fits the cast: -2.7 gives -2, 1e20 gives 2147483647.
                              return static_cast<int>(std::clamp(std::trunc(v), kIntMin, kIntMax));
                          },
                          [fallback](const std::string&) { return fallback; },
                      },
                      value);
}

float readAsFloat(const Store::Value& value, float fallback) {
    return std::visit(Overloaded{
                          [](std::int64_t v) { return static_cast<float>(v); },
                          [](double v) { return static_cast<float>(v); },
                          [fallback](const std::string&) { return fallback; },
                      },
                      value);
}

std::string readAsString(const Store::Value& value, std::string_view fallback) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return std::string(fallback);
}

}  // namespace store_detail

namespace {

// Shortest text that reads back as the same number; a value that came from a float is
// written as that float, so 0.1f shows as "0.1" rather than its double expansion.
std::string formatFloat(double value) {
    // NaN and infinity leave early, or the step below would make "inf" into "inf.0".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const auto narrow = static_cast<float>(value);
    std::string text = (std::isfinite(narrow) && static_cast<double>(narrow) == value)
                           ? fmt::format("{}", narrow)
                           : fmt::format("{}", value);
    if (text.find('.') == std::string::npos) {
        const auto exponent = text.find('e');
        // The point goes before any exponent: "3" becomes "3.0", "1e+20" becomes "1.0e+20".
        text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    }
    return text;
}

std::string quote(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Backslashes are escaped too, so a text ending in one cannot seem to escape the closing
        // quote. Line breaks pass through unchanged.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string formatStoreValue(const Store::Value& value) {
    return std::visit(store_detail::Overloaded{
                          [](std::int64_t v) { return fmt::format("{}", v); },
                          [](double v) { return formatFloat(v); },
                          [](const std::string& v) { return quote(v); },
                      },
                      value);
}

}  // namespace engine
