// A front-end test: the game's engine on a stored-settings file that outlives each
// launch (so a test can quit and start the game again), scenes from the content folder or
// small inline fixtures, fixed 1/60 s frames, and the log kept for checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/ui_system.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"

class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Quits the running game, if any, and starts it again as a new process would:
    // the stored settings stay, GameManager and Preferences start over.
    void launch(std::string platform = "linux");

    void loadScene(int buildIndex);
    void loadFixture(std::string_view json);
    void run(double seconds);
    void frame() { e->frame(1.0 / 60); }
    bool click(std::string_view path) { return engine::UiSystem::of(*e).click(path); }

    [[nodiscard]] engine::GameObject& object(std::string_view path) const;
    template <class T>
    [[nodiscard]] T& component(std::string_view path) const {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }
    [[nodiscard]] bool active(std::string_view path) const { return object(path).activeSelf(); }
    [[nodiscard]] int count(std::string_view needle) const;
    [[nodiscard]] std::string sceneName() const { return e->scene() ? e->scene()->name : ""; }
    [[nodiscard]] engine::Store& store() const { return e->store(); }
    [[nodiscard]] double now() const { return e->time().time; }

    std::unique_ptr<engine::Engine> e;

private:
    std::filesystem::path dir_;
};
