// The level table is counted in the scene file itself, before the scene is built, so a
// level outside it stops the run before any of the level's set-up runs.
#include "app/level_choice.h"

#include <fstream>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/scene/scene_list.h"
#include "game/frontend/bus_selection.h"
#include "game/progress/game_manager.h"

namespace bayguard {

namespace {

using nlohmann::json;

// The level controller's fields in the scene's objects, searched depth first.
const json* findLevelManager(const json& objects) {
    if (!objects.is_array()) return nullptr;
    for (const json& o : objects) {
        if (!o.is_object()) continue;
        if (auto c = o.find("components"); c != o.end() && c->is_array())
            for (const json& comp : *c)
                if (comp.is_object() && comp.value("type", "") == "LevelManager") return &comp;
        if (auto ch = o.find("children"); ch != o.end())
            if (const json* found = findLevelManager(*ch)) return found;
    }
    return nullptr;
}

std::size_t arraySize(const json& manager, const char* field) {
    auto f = manager.find(field);
    return f != manager.end() && f->is_array() ? f->size() : 0;
}

}  // namespace

void chooseLevel(const RunOptions& o, const std::filesystem::path& file) {
    if (!o.level) return;
    std::ifstream in(file);
    json scene = json::parse(in, nullptr, false);
    // A scene file that does not parse is the scene loader's to report, with its place.
    const json* manager = nullptr;
    if (scene.is_object())
        if (auto objects = scene.find("objects"); objects != scene.end()) manager = findLevelManager(*objects);
    if (scene.is_object() && !manager)
        throw engine::DataError("--level", "", fmt::format("{} has no level controller (LevelManager)", engine::shownPath(file)));
    if (manager) {
        const std::size_t levels = arraySize(*manager, "Levels");
        if (*o.level < 1 || static_cast<std::size_t>(*o.level) > levels)
            throw engine::DataError("--level", "", fmt::format("no level {} in {}: its levels are 1 to {}", *o.level,
                                                               engine::shownPath(file), levels));
        const std::size_t skins = arraySize(*manager, "roboTex");
        const std::size_t vehicles = skins > 0 ? skins : 3;
        if (o.vehicle < 1 || static_cast<std::size_t>(o.vehicle) > vehicles)
            throw engine::DataError("--vehicle", "", fmt::format("no vehicle {}: the vehicles are 1 to {}", o.vehicle, vehicles));
    }
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = *o.level;
    gm.SessionStatus = 1;
    gm.vehicleSelected = o.vehicle - 1;
    BusSelection::vehcileNumber = o.vehicle;
}

}  // namespace bayguard
