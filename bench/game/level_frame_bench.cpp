// The cost of one headless frame of the full level scene, logic and physics together,
// with the instruction panel closed and the level running: a rescue level and the
// combat level with the most enemy robots.
#include <benchmark/benchmark.h>

#include "app/bootstrap.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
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

// The same combat level after the player has used the keyboard in a panel: the focus
// frame is kept, so the UI checks each frame whether its button can still be reached.
void BM_GamePlayFrameKeyboardFocus(benchmark::State& state) {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    GameManager::Instance().CurrentLevel = 11;
    GameManager::Instance().SessionStatus = 1;
    auto* scenes = engine::SceneManager::of(*e);
    scenes->loadNow(*scenes->list().indexOf("GamePlay"));
    e->frame(1.0 / 60);
    auto& ui = engine::UiSystem::of(*e);
    ui.focus(e->scene()->find("/Canvas/Instruction/Close")->getComponent<engine::Button>());
    ui.pressFocused();
    for (int i = 0; i < 60; ++i) e->frame(1.0 / 60);
    for (auto _ : state) e->frame(1.0 / 60);
    GameManager::ResetInstanceForTests();
}
BENCHMARK(BM_GamePlayFrameKeyboardFocus)->Unit(benchmark::kMicrosecond);

}  // namespace
