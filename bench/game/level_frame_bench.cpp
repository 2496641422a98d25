// The cost of one headless frame of the full level scene, logic and physics together,
// with the instruction panel closed and the level running.
#include <benchmark/benchmark.h>

#include "app/bootstrap.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_manager.h"

namespace {

void BM_GamePlayFrame(benchmark::State& state) {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    auto* scenes = engine::SceneManager::of(*e);
    scenes->loadNow(*scenes->list().indexOf("GamePlay"));
    e->frame(1.0 / 60);
    if (LevelManager* level = LevelManager::Instance()) level->HideInstruction();
    for (int i = 0; i < 60; ++i) e->frame(1.0 / 60);
    for (auto _ : state) e->frame(1.0 / 60);
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
