// A whole engine for the combat tests: the arena or duel scene with its level already
// out of the instruction pause, fixed-step frames, fire held or released, and handles
// on the player, the enemies and their parts.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/bootstrap.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_manager.h"
#include "game/player/character.h"
#include "game/player/gun_script.h"
#include "game/player/health.h"
#include "game/player/patrol.h"
#include "game/player/weapon.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"
#include "../game_process.h"

class CombatWorld : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override { e = game_test::freshGame(); }
    void TearDown() override {
        e.reset();
        game_test::forgetGameState();
    }

    // Loads a fixture scene, runs its first frame and closes the instruction panel, so
    // the level runs at time scale 1.
    LevelManager& load(const std::string& name) {
        engine::SceneManager::of(*e).loadFileNow(std::filesystem::path(BAYGUARD_TEST_DIR) / "fixtures" / name);
        e->frame(kFrame);
        LevelManager* lm = LevelManager::Instance();
        if (!lm) throw std::runtime_error("no level controller in " + name);
        lm->HideInstruction();
        return *lm;
    }
    // The real level scene at level n, its instruction closed; unless told otherwise, the
    // player switched to the robot once the switch cooldown allows.
    void loadLevel(int n, bool asRobot = true) {
        GameManager::Instance().CurrentLevel = n;
        GameManager::Instance().SessionStatus = 1;
        auto& scenes = engine::SceneManager::of(*e);
        scenes.loadNow(*scenes.list().indexOf("GamePlay"));
        e->frame(kFrame);
        LevelManager::Instance()->HideInstruction();
        frames(186);
        if (!asRobot) return;
        Character::Instance()->ChangeControllerVehicle(2);
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e->frame(kFrame);
    }
    void run(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }
    void holdFire(bool held) { engine::Input::of(*e).setVirtualButton("Jump", held); }

    [[nodiscard]] engine::GameObject& object(const char* path) const {
        engine::GameObject* g = e->scene()->find(path);
        if (!g) throw std::runtime_error(std::string("no object ") + path);
        return *g;
    }
    template <class T>
    [[nodiscard]] T& component(const char* path) const {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error(std::string("no such component on ") + path);
        return *c;
    }
    [[nodiscard]] engine::GameObject& robot() const { return object("/Player/Robot"); }
    [[nodiscard]] Health& playerHealth() const { return component<Health>("/Player"); }
    [[nodiscard]] Patrol& patrol(const char* path = "/Levels/L1/Enemy1") const { return component<Patrol>(path); }
    [[nodiscard]] GunScript& gun(const char* path = "/Levels/L1/Enemy1/Gun") const { return component<GunScript>(path); }
    [[nodiscard]] Health& enemyHealth(const char* path = "/Levels/L1/Enemy1") const { return component<Health>(path); }

    // Puts the player `distance` units from the enemy along -z, at the enemy's height.
    void playerAt(float distance, const char* enemy = "/Levels/L1/Enemy1") {
        engine::Vec3 p = object(enemy).transform.position();
        robot().transform.setPosition({p.x, p.y, p.z - distance});
    }
    // Keeps an enemy where it stands: no waypoints, its agent held.
    void standStill(const char* path = "/Levels/L1/Enemy1") {
        patrol(path).points.clear();
        if (auto* agent = object(path).getComponent<engine::NavAgent>()) agent->isStopped = true;
    }
    [[nodiscard]] int count(const std::string& needle) const {
        int n = 0;
        for (const auto& l : e->log().lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::Engine> e;
};
