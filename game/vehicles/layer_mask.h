// A set of physics layers for the game's queries (obstacle boxes, camera rays), written in
// scenes as a list of layer names or as the bit mask itself.
#pragma once

#include <cstdint>

#include "engine/scene/field_codec.h"

struct LayerMask {
    std::uint32_t value = 0;
};

template <>
struct engine::FieldCodec<LayerMask> {
    static void read(LayerMask& out, const json& v, FieldReadContext& ctx);
    static json write(LayerMask m) { return m.value; }
    static void copy(const LayerMask& f, LayerMask& t, const ObjectRemap&) { t = f; }
};
