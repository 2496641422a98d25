// The cost of one headless frame of the full level scene, logic and physics together,
// for every level of the table: only live frames are timed (instruction panel closed,
// outcome not yet decided); a level whose clock ran out or that was decided is started
// again outside the timing. Each run also reports the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "app/bootstrap.h"
#include "registrations.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Loads GamePlay at `level`, closes the panel and lets a second of play settle.
void startLevel(engine::Engine& e, int level) {
    GameManager::Instance().CurrentLevel = level;
    GameManager::Instance().SessionStatus = 1;
    GameManager::Instance().GameStatus.reset();
    auto* scenes = engine::SceneManager::of(e);
    scenes->loadNow(*scenes->list().indexOf("GamePlay"));
    e.frame(kFrame);
    for (int i = 0; i < 600 && e.time().timeScale == 0; ++i) {
        if (LevelManager* lm = LevelManager::Instance()) lm->HideInstruction();
        e.frame(kFrame);
    }
    for (int i = 0; i < 60; ++i) e.frame(kFrame);
}

[[nodiscard]] bool live(const engine::Engine& e) {
    return e.time().timeScale > 0 && !GameManager::Instance().lost();
}

void BM_GamePlayFrame(benchmark::State& state) {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    const int level = static_cast<int>(state.range(0));
    startLevel(*e, level);
    std::uint64_t allocations = 0;
    std::int64_t restarts = 0;
    for (auto _ : state) {
        if (!live(*e)) {
            state.PauseTiming();
            startLevel(*e, level);
            ++restarts;
            state.ResumeTiming();
        }
        const auto before = bench::allocationCount();
        e->frame(kFrame);
        allocations += bench::allocationCount() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["restarts"] = static_cast<double>(restarts);
    GameManager::ResetInstanceForTests();
}

// Registers one run per level of the table that GamePlay holds.
void registerLevels() {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    startLevel(*e, 1);
    LevelManager* lm = LevelManager::Instance();
    const int levels = lm ? static_cast<int>(lm->Levels.size()) : 0;
    GameManager::ResetInstanceForTests();
    for (int n = 1; n <= levels; ++n)
        benchmark::RegisterBenchmark(("BM_GamePlayFrame/level:" + std::to_string(n)).c_str(), BM_GamePlayFrame)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    registerLevels();
    registerSceneLoads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
