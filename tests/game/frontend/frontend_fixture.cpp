// The front-end fixture's launches, scene loads and log checks.
#include "frontend_fixture.h"

#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "app/bootstrap.h"
#include "engine/core/singleton.h"
#include "game/level/level_manager.h"
#include "../game_process.h"

// The random directory name gives each test its own settings file, so no stored value leaks from
// one test into another.
void FrontEnd::SetUp() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("bayguard-frontend-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    launch();
}

void FrontEnd::TearDown() {
    // The engine owns the open settings store, so it must go before the directory is deleted. The
    // error_code overload keeps a failed removal from throwing out of the teardown.
    e.reset();
    game_test::forgetGameState();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void FrontEnd::launch(std::string platform) {
    e.reset();  // lets go of the store file before the next launch opens it
    engine::EngineConfig config;
    config.platform = std::move(platform);
    e = game_test::freshGame(std::move(config));
    auto opened = engine::Store::open(dir_ / "settings.db", [](std::string_view) {});
    ASSERT_TRUE(opened.store) << opened.error;
    e->setStore(std::move(opened.store));
}

void FrontEnd::loadScene(int buildIndex) {
    engine::SceneManager::of(*e).loadNow(buildIndex);
    frame();
}

void FrontEnd::loadFixture(std::string_view json) {
    e->switchScene(engine::buildScene(*e, nlohmann::json::parse(json), "fixture"));
    frame();
}

void FrontEnd::run(double seconds) {
    // Rounding keeps a product that lands just under a whole number from losing a frame: 0.15 s
    // gives 9 frames.
    int n = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) frame();
}

engine::GameObject& FrontEnd::object(std::string_view path) const {
    engine::GameObject* o = e->scene() ? e->scene()->find(path) : nullptr;
    if (!o) throw std::runtime_error("no object at " + std::string(path) + " in " + sceneName());
    return *o;
}

int FrontEnd::count(std::string_view needle) const {
    int n = 0;
    // A line counts once however often the text occurs in it, and a longer message containing the
    // text counts too.
    for (const auto& l : e->log().lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
    return n;
}
