// Animation graph fields in scene files.
#include "engine/anim/anim_codec.h"

#include "engine/anim/anim_graph_loader.h"
#include "engine/anim/animation.h"

namespace engine {

void FieldCodec<std::shared_ptr<const AnimGraph>>::read(std::shared_ptr<const AnimGraph>& out, const json& v,
                                                        FieldReadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (v.is_object()) {
        out = readAnimGraph(v, "", ctx.file, ctx.pointer, modelClipLookup(ctx.engine));
        return;
    }
    if (!v.is_string()) ctx.fail("expected an animation graph name like \"anim/robot\" or a graph object, got " + jsonKindName(v));
    try {
        out = loadAnimGraphAsset(ctx.engine, v.get<std::string>());
    } catch (const MissingAnimGraph& e) {
        ctx.fail(e.reason());
    } catch (const DataError& e) {
        // The fault is in the graph file; say which scene field asked for it as well.
        throw DataError(e.file(), e.pointer(), e.reason() + " (the graph of " + ctx.file + " " + ctx.pointer + ")");
    }
}

json FieldCodec<std::shared_ptr<const AnimGraph>>::write(const std::shared_ptr<const AnimGraph>& g) {
    if (!g) return nullptr;
    if (!g->name.empty()) return g->name;
    if (!g->inlineSource.empty()) return json::parse(g->inlineSource);
    return json::object();
}

}  // namespace engine
