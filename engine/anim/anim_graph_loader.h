// Reading animation graphs from JSON: graph files under content/anim/ and graphs written
// inline in a scene. The file format is described at the top of anim_graph_loader.cpp.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/anim_graph.h"

namespace engine {

// Builds a graph from `doc`. `file` and `pointer` say where `doc` sits, so a bad graph
// throws DataError("file", "/pointer/inside", "reason"). An empty `name` makes an inline
// graph, which keeps its JSON for inspect. `clips` finds the clips states name with
// "clip"; without it such a state is an error.
[[nodiscard]] std::shared_ptr<const AnimGraph> readAnimGraph(const nlohmann::json& doc, std::string name,
                                                            const std::string& file, const std::string& pointer,
                                                            const AnimClipLookup& clips = {});

// Reads the graph file `path`; messages name it `shownFile`.
[[nodiscard]] std::shared_ptr<const AnimGraph> loadAnimGraphFile(const std::filesystem::path& path, std::string name,
                                                                const std::string& shownFile,
                                                                const AnimClipLookup& clips = {});

}  // namespace engine
