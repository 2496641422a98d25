// The name of the field codec template and of the JSON value type, without the JSON
// library's full header: what a header needs to declare a codec of its own type (an
// event binding, say) while its users compile without the whole library.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

using json = nlohmann::json;

struct FieldReadContext;

template <class T, class Enable = void>
struct FieldCodec;  // no codec: the type cannot be a designer-set field

}  // namespace engine
