// The animation-graph reader on arbitrary bytes: a graph, or one DataError.
#include <nlohmann/json.hpp>

#include "engine/anim/anim_graph_loader.h"
#include "engine/core/data_error.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        nlohmann::json doc = engine::parseJsonText(fuzz::text(data, size), "fuzz.json");
        auto graph = engine::readAnimGraph(doc, "anim/fuzz", "fuzz.json", "");
        (void)graph;
    } catch (const engine::DataError&) {
    }
    return 0;
}
