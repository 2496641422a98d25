// The level scene drawn offscreen at 1280 x 720 by Mesa's software rasteriser, logic,
// physics and drawing together, at each stored "graphicsQuality" (0 low, 1 high):
// frames per second and draw calls per frame. Also the GamePlay scene's load (models,
// textures, sounds, navigation) with the navigation cache warm.
// BAYGUARD_BENCH_SHOT=FILE keeps a PNG of the last frame; BAYGUARD_BENCH_CONTENT=DIR
// reads the scenes from another content folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/bootstrap.h"
#include "engine/render/gl/offscreen_renderer.h"
#include "engine/render/render_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"

namespace {

std::unique_ptr<engine::Engine> levelEngine(int level, const std::filesystem::path& dataDir) {
    engine::EngineConfig config;
    config.logToStderr = false;
    config.dataDir = dataDir;
    // Another content folder (an older build of the scenes, say) to compare against.
    if (const char* content = std::getenv("BAYGUARD_BENCH_CONTENT"); content && *content) config.contentDir = content;
    auto e = bayguard::makeEngine(config);
    GameManager::Instance().CurrentLevel = level;
    GameManager::Instance().SessionStatus = 1;
    return e;
}

std::filesystem::path benchDataDir() {
    auto dir = std::filesystem::temp_directory_path() / "bayguard-bench-level";
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_LevelDrawn(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0)), quality = static_cast<int>(state.range(1));
    std::string error;
    auto offscreen = engine::OffscreenRenderer::create(1280, 720, error);
    if (!offscreen) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto e = levelEngine(level, benchDataDir());
    e->store().setInt("graphicsQuality", quality);
    auto& scenes = engine::SceneManager::of(*e);
    scenes.loadNow(*scenes.list().indexOf("GamePlay"));
    e->frame(1.0 / 60);
    if (LevelManager* lm = LevelManager::Instance()) lm->HideInstruction();
    for (int i = 0; i < 60; ++i) {  // the level under way, still things merged
        e->frame(1.0 / 60);
        offscreen->render(*e);
    }
    auto& world = engine::RenderWorld::of(*e);
    std::int64_t frames = 0, drawCalls = 0, particles = 0;
    for (auto _ : state) {
        e->frame(1.0 / 60);
        offscreen->render(*e);
        drawCalls += world.lastFrame.drawCalls;
        particles += world.lastFrame.particles;
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / static_cast<double>(std::max<std::int64_t>(1, frames));
    state.counters["particles"] = static_cast<double>(particles) / static_cast<double>(std::max<std::int64_t>(1, frames));
    if (const char* shot = std::getenv("BAYGUARD_BENCH_SHOT"); shot && *shot)
        if (auto bad = engine::writePng(shot, offscreen->pixels())) state.SkipWithError(bad->c_str());
    e.reset();
    GameManager::ResetInstanceForTests();
}
// Level 11: six enemy robots closing in on the camp; level 12: six civilians. Quality 0, 1.
BENCHMARK(BM_LevelDrawn)->Args({11, 0})->Args({11, 1})->Args({12, 0})->Args({12, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh engine loads the level scene each time; the first load (outside the timing)
// bakes the navigation cache into the data directory.
void BM_GamePlayLoad(benchmark::State& state) {
    const auto dir = benchDataDir();
    {
        auto warm = levelEngine(12, dir);
        auto& scenes = engine::SceneManager::of(*warm);
        scenes.loadNow(*scenes.list().indexOf("GamePlay"));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto e = levelEngine(12, dir);
        auto& scenes = engine::SceneManager::of(*e);
        state.ResumeTiming();
        scenes.loadNow(*scenes.list().indexOf("GamePlay"));
        e->frame(1.0 / 60);  // starts run: clips and meshes are made by now
        state.PauseTiming();
        e.reset();
        GameManager::ResetInstanceForTests();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GamePlayLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
