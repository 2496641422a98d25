// The scene loader on arbitrary bytes: the file is built and, when it loads, runs a few
// frames of the whole game (every facility and every game type), headless. A bad file
// is one DataError; nothing else may escape, and nothing may crash.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/bootstrap.h"
#include "engine/core/data_error.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "fuzz/fuzz_common.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"

namespace {

constexpr int kFrames = 4;

std::filesystem::path inputFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bayguard-fuzz-scene-" + std::to_string(getpid()) + ".json");
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(inputFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // One engine for the whole run (making one costs more than most inputs); the game's
    // process-wide state, the stored settings and the clock's scale start afresh each time.
    static std::unique_ptr<engine::Engine> eng = [] {
        engine::EngineConfig config;
        config.headless = true;
        config.logToStderr = false;
        return bayguard::makeEngine(config);
    }();
    eng->unloadScene();
    GameManager::ResetInstanceForTests();
    Preferences::ResetInstanceForTests();
    LevelManager::resetInstance();
    eng->store().clear();
    eng->setTimeScale(1);
    auto& scenes = engine::SceneManager::of(*eng);
    scenes.onError = [](const engine::DataError&) {};
    try {
        scenes.loadFileNow(inputFile());
    } catch (const engine::DataError&) {
        return 0;
    }
    for (int i = 0; i < kFrames; ++i) eng->frame(1.0 / 60.0);
    return 0;
}
