// Reading the scene list.
#include "engine/scene/scene_list.h"

#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/scene/scene_loader.h"

namespace engine {

// Loads the ordered list of scenes and answers lookups in it by name or index. load reads
// scenes.json, checks it entry by entry and throws at the first malformed one, so no partly read
// list is returned. shownPath supplies the file name for those messages: seen from /work,
// /work/content/scenes.json becomes content/scenes.json, while a path that leaves the working
// directory is kept as given.
std::string shownPath(const std::filesystem::path& file) {
    std::error_code ec;
    auto rel = std::filesystem::relative(file, std::filesystem::current_path(ec), ec);
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) return rel.generic_string();
    return file.generic_string();
}

SceneList SceneList::load(const std::filesystem::path& contentDir) {
    auto file = contentDir / "scenes.json";
    std::string shown = shownPath(file);
    nlohmann::json doc = readJsonFile(file, shown);
    if (!doc.is_object() || doc.value("format", "") != "bayguard-scenes/1")
        throw SceneError(shown, "/format", "expected \"bayguard-scenes/1\"");
    if (!doc.contains("scenes") || !doc["scenes"].is_array()) throw SceneError(shown, "/scenes", "expected an array of scenes");
    SceneList list;
    const auto& scenes = doc["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        std::string at = "/scenes/" + std::to_string(i);
        const auto& s = scenes[i];
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") || !s["file"].is_string())
            throw SceneError(shown, at, "expected {\"name\": ..., \"file\": ...}");
        // Array order is kept, since an entry's position is the index that indexOf and at use.
        list.entries_.push_back({s["name"].get<std::string>(), contentDir / s["file"].get<std::string>()});
    }
    return list;
}

// With duplicate names the first entry wins.
std::optional<int> SceneList::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

// The pointer stays valid only while entries_ is not changed.
const SceneEntry* SceneList::at(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return &entries_[static_cast<std::size_t>(index)];
}

}  // namespace engine
