// The cost of loading each scene of the scene list, up to its first frame: with the
// navigation cache warm (baked by an earlier load into the same data folder), cold (no
// data folder: a player's first launch, which takes the mesh shipped with the game), and
// baking (no data folder and no shipped meshes, so every load bakes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/bootstrap.h"
#include "registrations.h"
#include "engine/nav/navigation.h"
#include "engine/scene/scene_manager.h"
#include "game/progress/game_manager.h"

namespace {

enum class Nav { Warm, Cold, Bake };

void loadScene(benchmark::State& state, const std::string& name, Nav nav) {
    const bool warmCache = nav == Nav::Warm;
    namespace fs = std::filesystem;
    engine::EngineConfig config;
    config.logToStderr = false;
    fs::path dir;
    if (warmCache) {
        dir = fs::temp_directory_path() / ("bg-bench-load-" + name);
        fs::remove_all(dir);
        config.dataDir = dir;
    }
    auto e = bayguard::makeEngine(config);
    engine::Navigation::of(*e).useShippedMeshes = nav != Nav::Bake;
    auto& scenes = engine::SceneManager::of(*e);
    const int index = *scenes.list().indexOf(name);
    if (warmCache) scenes.loadNow(index);  // fills the cache
    for (auto _ : state) {
        scenes.loadNow(index);
        e->frame(1.0 / 60);
    }
    e.reset();
    GameManager::ResetInstanceForTests();
    if (!dir.empty()) fs::remove_all(dir);
}

}  // namespace

void registerSceneLoads() {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    const auto& list = engine::SceneManager::of(*e).list();
    for (int i = 0; i < list.size(); ++i) {
        const std::string name = list.at(i)->name;
        for (auto [nav, label] : {std::pair{Nav::Warm, "warm"}, {Nav::Cold, "cold"}, {Nav::Bake, "bake"}})
            benchmark::RegisterBenchmark(("BM_SceneLoad/" + name + "/nav:" + label).c_str(),
                                         [name, nav = nav](benchmark::State& s) { loadScene(s, name, nav); })
                ->Unit(benchmark::kMillisecond);
    }
}
