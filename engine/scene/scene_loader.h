// Builds a scene from a scene file (see scene-format.md). A bad file stops the load with
// one SceneError naming the file, the JSON pointer and the reason; nothing of the
// half-built scene is left behind.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/scene/read_context.h"

namespace engine {

// Reads a file as JSON, or throws SceneError with the line and column of a parse error.
[[nodiscard]] nlohmann::json readJsonFile(const std::filesystem::path& file, std::string_view shownName);
// The same for text already read: a syntax error, a number beyond double range or
// nesting deeper than any data file's is a DataError naming `shownName`.
[[nodiscard]] nlohmann::json parseJsonText(const std::string& text, std::string_view shownName);

// Builds (does not load) the scene of `file`. `shownName` is how messages name the file.
[[nodiscard]] std::unique_ptr<Scene> buildSceneFile(Engine& engine, const std::filesystem::path& file,
                                                    std::string_view shownName);
[[nodiscard]] std::unique_ptr<Scene> buildScene(Engine& engine, const nlohmann::json& doc, std::string_view shownName);

// Object keys beyond the engine's own, handled by a facility (the UI's "rect").
using ObjectKeyReader = std::function<void(GameObject&, const nlohmann::json&, FieldReadContext&)>;
void registerObjectKey(std::string key, ObjectKeyReader reader);

}  // namespace engine
