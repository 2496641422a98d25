// The one reader of scene fields that take an asset: null for none, a name string for an
// asset file of the content folder, an object for an asset defined inline. Every kind
// of asset (texture, sprite, material, mesh, sound clip, animation graph) reads through
// it, so a wrong value is refused with the same words whatever the kind, naming the
// scene file and the field, and a fault inside the named asset's own file says which
// field asked for it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/read_context.h"

namespace engine {

// How messages speak of one kind of asset.
struct AssetKind {
    std::string_view name;        // "sound clip"
    std::string_view example;     // a name as written, "sfx/fire"
    std::string_view inlineForm;  // "{\"tone\": 440, \"seconds\": 0.5}"; empty: names only
};

// "expected a sound clip name like "sfx/fire" or an inline sound clip like {...}".
std::string assetFieldExpectation(const AssetKind& kind);

// Reads `v` into `out`. `byName(name, error)` returns the named asset, or null with
// `error` set when there is no such asset; it may throw DataError for a fault inside the
// asset's own file. `inlined(v)` makes the asset an object defines (with `ctx` pointing
// at the field); it is not called for a kind without an inline form.
template <class Ptr, class ByName, class Inline>
void readAssetField(Ptr& out, const json& v, FieldReadContext& ctx, const AssetKind& kind, ByName&& byName,
                    Inline&& inlined) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (v.is_object() && !kind.inlineForm.empty()) {
        out = std::forward<Inline>(inlined)(v);
        return;
    }
    if (!v.is_string()) ctx.fail(assetFieldExpectation(kind) + ", got " + jsonKindName(v));
    std::string error;
    try {
        out = std::forward<ByName>(byName)(v.get<std::string>(), error);
    } catch (const DataError& e) {
        throw DataError(e.file(), e.pointer(),
                        e.reason() + " (the " + std::string(kind.name) + " of " + ctx.file + " " + ctx.pointer + ")");
    }
    if (!out) ctx.fail(error);
}

}  // namespace engine
