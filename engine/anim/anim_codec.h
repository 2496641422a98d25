// Scene-file reader for animation graph fields: an asset name ("anim/robot") or a graph
// object written inline.
#pragma once

#include <memory>

#include "engine/anim/anim_graph.h"
#include "engine/scene/field_codec.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<const AnimGraph>> {
    static void read(std::shared_ptr<const AnimGraph>& out, const json& v, FieldReadContext& ctx);
    static json write(const std::shared_ptr<const AnimGraph>& g);
    static void copy(const std::shared_ptr<const AnimGraph>& f, std::shared_ptr<const AnimGraph>& t,
                     const ObjectRemap&) {
        t = f;
    }
};

}  // namespace engine
