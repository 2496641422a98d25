// Layer masks from scene files: names resolve through the loading engine's layer table.
#include "game/vehicles/layer_mask.h"

#include <limits>

// Turns a scene value into a 32-bit mask: an integer is taken as the bits themselves, a list
// becomes one bit per named layer.
void engine::FieldCodec<LayerMask>::read(LayerMask& out, const json& v, FieldReadContext& ctx) {
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        // Checked while the number is still wide, because the cast below would wrap 4294967296 to
        // 0.
        if (n < 0 || n > static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
            ctx.fail("a layer mask is 32 bits, got " + jsonExcerpt(v));
        out.value = static_cast<std::uint32_t>(n);
        return;
    }
    if (!v.is_array()) ctx.fail("expected a list of layer names or a bit mask, got " + jsonKindName(v));
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        PointerScope at(ctx, i);
        if (!v[i].is_string()) ctx.fail("expected a layer name, got " + jsonKindName(v[i]));
        auto index = ctx.engine.layers().index(v[i].get<std::string>());
        if (!index) ctx.fail("no layer named \"" + v[i].get<std::string>() + "\"");
        // A layer at index 3 adds 8; a repeated name changes nothing, and an empty list leaves 0.
        mask |= 1u << *index;
    }
    out.value = mask;
}
