// The scene list: the game's scenes in build order (content/scenes.json).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SceneEntry {
    std::string name;
    std::filesystem::path file;  // absolute
};

class SceneList {
public:
    // Reads `contentDir`/scenes.json; throws SceneError naming the place of a fault.
    [[nodiscard]] static SceneList load(const std::filesystem::path& contentDir);

    [[nodiscard]] const std::vector<SceneEntry>& entries() const { return entries_; }
    [[nodiscard]] std::optional<int> indexOf(std::string_view name) const;
    [[nodiscard]] const SceneEntry* at(int index) const;
    [[nodiscard]] int size() const { return static_cast<int>(entries_.size()); }

    std::vector<SceneEntry> entries_;
};

// How messages name a file: relative to the working directory when it lies below it.
[[nodiscard]] std::string shownPath(const std::filesystem::path& file);

}  // namespace engine
