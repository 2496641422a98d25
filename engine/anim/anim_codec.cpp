// Animation graph fields in scene files.
#include "engine/anim/anim_codec.h"

#include "engine/anim/anim_graph_loader.h"
#include "engine/anim/animation.h"
#include "engine/scene/asset_field.h"

namespace engine {

void FieldCodec<std::shared_ptr<const AnimGraph>>::read(std::shared_ptr<const AnimGraph>& out, const json& v,
                                                        FieldReadContext& ctx) {
    static constexpr AssetKind kind{"animation graph", "anim/robot", "{\"states\": [...], ...}"};
    readAssetField(
        out, v, ctx, kind,
        [&](const std::string& name, std::string& error) -> std::shared_ptr<const AnimGraph> {
            // Only a missing graph is turned into a field error with its reason; any other
            // exception passes out of this callback.
            try {
                return loadAnimGraphAsset(ctx.engine, name);
            } catch (const MissingAnimGraph& e) {
                error = e.reason();
                return nullptr;
            }
        },
        [&](const json& def) { return readAnimGraph(def, "", ctx.file, ctx.pointer, modelClipLookup(ctx.engine)); });
}

// The name wins over the inline source, so a named graph is saved as a reference rather than a
// copy. A graph with neither becomes an empty object, and a null pointer becomes JSON null.
json FieldCodec<std::shared_ptr<const AnimGraph>>::write(const std::shared_ptr<const AnimGraph>& g) {
    if (!g) return nullptr;
    if (!g->name.empty()) return g->name;
    if (!g->inlineSource.empty()) return json::parse(g->inlineSource);
    return json::object();
}

}  // namespace engine
