// How a stored value reads as each kind the getters ask for.
#pragma once

#include <string>
#include <string_view>

#include "engine/store/store.h"

namespace engine::store_detail {

[[nodiscard]] int readAsInt(const Store::Value& value, int fallback);
[[nodiscard]] float readAsFloat(const Store::Value& value, float fallback);
[[nodiscard]] std::string readAsString(const Store::Value& value, std::string_view fallback);

}  // namespace engine::store_detail
