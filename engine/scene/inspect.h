// Reading a field of a live scene by name, in scene-file notation: what a replay's
// "inspect" event and the tests use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"

namespace engine {

// `request` is "PATH:Type.field". Returns the value, or nullopt with `error` set.
[[nodiscard]] std::optional<nlohmann::json> inspectField(Engine& engine, std::string_view request, std::string* error);
// The log line "inspect PATH:Type.field = VALUE" (or "inspect REQUEST: ERROR").
[[nodiscard]] std::string inspectLine(Engine& engine, std::string_view request);

}  // namespace engine
