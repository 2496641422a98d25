// The cost of one headless frame of the full level scene, logic and physics together,
// with the instruction panel closed and the level running: a rescue level and the
// combat level with the most enemy robots.
#include <benchmark/benchmark.h>

#include "app/bootstrap.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"

namespace {

void BM_GamePlayFrame(benchmark::State& state) {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    GameManager::Instance().CurrentLevel = static_cast<int>(state.range(0));
    GameManager::Instance().SessionStatus = 1;
    auto* scenes = engine::SceneManager::of(*e);
    scenes->loadNow(*scenes->list().indexOf("GamePlay"));
    e->frame(1.0 / 60);
    if (LevelManager* level = LevelManager::Instance()) level->HideInstruction();
    for (int i = 0; i < 60; ++i) e->frame(1.0 / 60);
    for (auto _ : state) e->frame(1.0 / 60);
    GameManager::ResetInstanceForTests();
}
// Level 10: a rescue of five civilians; level 11: six enemy robots on patrol.
BENCHMARK(BM_GamePlayFrame)->Arg(10)->Arg(11)->Unit(benchmark::kMicrosecond);

// Level 1 on its first play: past the cutscene, the tutorial's panel, markers, messages
// and the watch on the player's controls are up over the running level.
void BM_TutorialFrame(benchmark::State& state) {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    GameManager::Instance().CurrentLevel = 1;
    GameManager::Instance().SessionStatus = 1;
    auto* scenes = engine::SceneManager::of(*e);
    scenes->loadNow(*scenes->list().indexOf("GamePlay"));
    for (int i = 0; i < 8 * 60; ++i) e->frame(1.0 / 60);
    for (auto _ : state) e->frame(1.0 / 60);
    GameManager::ResetInstanceForTests();
}
BENCHMARK(BM_TutorialFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
