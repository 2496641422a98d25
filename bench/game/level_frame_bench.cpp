// The cost of one headless frame of the full level scene, logic and physics together,
// for every level of the table: only live frames are timed (instruction panel closed,
// outcome not yet decided); a level whose clock ran out or that was decided is started
// again outside the timing. Each run also reports the heap allocations per frame and how
// many times faster than real time the level plays (x_realtime).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "app/bootstrap.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/level/level_manager.h"
#include "game/player/character.h"
#include "game/player/health.h"
#include "game/player/patrol.h"
#include "game/player/weapon.h"
#include "game/progress/game_manager.h"
#include "registrations.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// An engine of the whole game that logs to no terminal.
std::unique_ptr<engine::Engine> quietGame() {
    engine::EngineConfig config;
    config.logToStderr = false;
    return bayguard::makeEngine(config);
}

// Loads GamePlay at `level` as the level select does and runs its first frame.
void loadLevel(engine::Engine& e, int level) {
    GameManager::Instance().CurrentLevel = level;
    GameManager::Instance().SessionStatus = 1;
    GameManager::Instance().GameStatus.reset();
    auto& scenes = engine::SceneManager::of(e);
    scenes.loadNow(*scenes.list().indexOf("GamePlay"));
    e.frame(kFrame);
}

// Loads level `level`, closes the panel and lets a second of play settle.
void startLevel(engine::Engine& e, int level) {
    loadLevel(e, level);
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
    auto e = quietGame();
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
        bench::watchAllocations(true);
        e->frame(kFrame);
        bench::watchAllocations(false);
        allocations += bench::allocationCount() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["restarts"] = static_cast<double>(restarts);
    // Seconds of play per second of this core: the headless speed-up over real time.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
    GameManager::ResetInstanceForTests();
}

// Registers one run per level of the table that GamePlay holds.
void registerLevels() {
    auto e = quietGame();
    startLevel(*e, 1);
    LevelManager* lm = LevelManager::Instance();
    const int levels = lm ? static_cast<int>(lm->Levels.size()) : 0;
    GameManager::ResetInstanceForTests();
    for (int n = 1; n <= levels; ++n)
        benchmark::RegisterBenchmark(("BM_GamePlayFrame/level:" + std::to_string(n)).c_str(), BM_GamePlayFrame)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
}

// Level 1 on its first play: past the cutscene, the tutorial's panel, markers, messages
// and the watch on the player's controls are up over the running level.
void BM_TutorialFrame(benchmark::State& state) {
    auto e = quietGame();
    loadLevel(*e, 1);
    for (int i = 1; i < 8 * 60; ++i) e->frame(1.0 / 60);
    for (auto _ : state) e->frame(1.0 / 60);
    GameManager::ResetInstanceForTests();
}
BENCHMARK(BM_TutorialFrame)->Unit(benchmark::kMicrosecond);

// The six-robot level in the thick of a fight: the player's robot on the quay among the
// robots, every one of them chasing, shooting or striking, and the player firing.
// The third counter says how many robots are attacking at the end.
void BM_CombatFightFrame(benchmark::State& state) {
    auto e = quietGame();
    loadLevel(*e, 11);
    if (LevelManager* level = LevelManager::Instance()) level->HideInstruction();
    for (int i = 0; i < 190; ++i) e->frame(1.0 / 60);
    if (Character* hub = Character::Instance()) {
        // Neither side can win, so the fight lasts however long the benchmark runs: the
        // player's health is beyond the robots' reach and its shots do no harm.
        if (hub->myHealth) hub->myHealth->TakeDamage(-1e9f);
        for (Weapon* w : e->findObjectsOfType<Weapon>(true)) w->power = 0;
        hub->ChangeControllerVehicle(2);
        e->frame(1.0 / 60);
        if (hub->currentController) hub->currentController->transform.setPosition({0, 0, 70});
    }
    engine::Input::of(*e).setVirtualButton("Jump", true);
    for (int i = 0; i < 60; ++i) e->frame(1.0 / 60);
    const auto before = bench::allocationCount();
    for (auto _ : state) {
        bench::watchAllocations(true);
        e->frame(1.0 / 60);
        bench::watchAllocations(false);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
    int attacking = 0;
    for (Patrol* p : e->findObjectsOfType<Patrol>()) attacking += p->AIState == Patrol::State::Attack ? 1 : 0;
    state.counters["attacking"] = attacking;
    GameManager::ResetInstanceForTests();
}
BENCHMARK(BM_CombatFightFrame)->Unit(benchmark::kMicrosecond);

// The same combat level after the player has used the keyboard in a panel: the focus
// frame is kept, so the UI checks each frame whether its button can still be reached.
void BM_GamePlayFrameKeyboardFocus(benchmark::State& state) {
    auto e = quietGame();
    loadLevel(*e, 11);
    auto& ui = engine::UiSystem::of(*e);
    ui.focus(e->scene()->find("/Canvas/Instruction/Close")->getComponent<engine::Button>());
    ui.pressFocused();
    for (int i = 0; i < 60; ++i) e->frame(1.0 / 60);
    for (auto _ : state) e->frame(1.0 / 60);
    GameManager::ResetInstanceForTests();
}
BENCHMARK(BM_GamePlayFrameKeyboardFocus)->Unit(benchmark::kMicrosecond);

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
