// Addresses the game may hand to the system: only web pages and mail links, written so
// that no part of them can be read as anything else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Every byte but letters, digits and - . _ ~ as %XX (a space is %20).
[[nodiscard]] std::string percentEncode(std::string_view text);
// What is wrong with an address the browser is asked to open, or "" when it may open.
[[nodiscard]] std::string urlProblem(std::string_view url);
// mailto:ADDRESS?subject=...&body=..., or nullopt when `address` is not a plain address.
[[nodiscard]] std::optional<std::string> mailtoLink(std::string_view address, std::string_view subject,
                                                    std::string_view body);

}  // namespace engine
