// The real level scene, among its blocks and on its baked navigation mesh: an enemy
// that notices the player walks up to it and attacks on arrival, and the robot walks
// "back" under its follow camera without spinning.
#include <cmath>

#include "combat_world.h"
#include "engine/nav/navigation.h"
#include "engine/render/camera.h"

namespace {

using S = Patrol::State;

struct Approach {
    const char* name;
    int level;
    const char* enemy;      // below /Levels/L<level>/
    engine::Vec3 player;    // where the player's robot stands still
};

class LevelApproach : public CombatWorld, public ::testing::WithParamInterface<Approach> {};

TEST_P(LevelApproach, TheEnemyArrivesAndAttacks) {
    const Approach& c = GetParam();
    loadLevel(c.level);
    std::string path = "/Levels/L" + std::to_string(c.level) + "/" + c.enemy;
    Patrol& p = component<Patrol>(path.c_str());
    engine::GameObject& enemy = object(path.c_str());
    float from = engine::distance(enemy.transform.position(), c.player);
    ASSERT_LT(from, p.StartChaseDistance) << c.name;
    ASSERT_GT(from, p.AttackRange + 1) << c.name << ": it should have to walk first";
    bool attacked = false;
    for (int i = 0; i < 60 * 15 && !attacked; ++i) {
        robot().transform.setPosition(c.player);
        e->frame(kFrame);
        attacked = p.AIState == S::Attack;
    }
    ASSERT_TRUE(attacked) << c.name << " stayed in " << static_cast<int>(p.AIState) << " at "
                          << engine::distance(enemy.transform.position(), c.player);
    EXPECT_LT(engine::distance(enemy.transform.position(), c.player), p.AttackRange) << c.name;
    for (int i = 0; i < 60 * 5; ++i) {
        robot().transform.setPosition(c.player);
        e->frame(kFrame);
    }
    EXPECT_EQ(p.AIState, S::Attack) << c.name;
    EXPECT_LT(playerHealth().CurrentHealth(), 100.0f) << c.name << " never hurt a player standing in its range";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelApproach, ::testing::Values(
    // The gunner at its corner of the first row of blocks; the player inland behind it.
    Approach{"gunner_walks_round_to_its_range", 3, "Enemy2", {-3, 0, 90}},
    // The fast melee robot of the back streets runs all the way in.
    Approach{"brawler_runs_up_to_strike", 5, "Enemy3", {0, 0, 70}},
    // A scout on the quay.
    Approach{"scout_closes_in_along_the_quay", 7, "Enemy1", {-10, 0, 80}}),
    [](const auto& info) { return std::string(info.param.name); });

float yawOf(const engine::GameObject& g) {
    engine::Vec3 f = g.transform.forward();
    return std::atan2(f.x, f.z) * engine::kRad2Deg;
}
float apart(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }

// With no target about (a rescue level), "back" turns the robot round once towards the
// camera; the follow camera swings round behind it and the robot keeps its heading.
TEST_F(CombatWorld, BackWithoutALockTurnsTheRobotRoundOnceAndTheCameraSettlesBehind) {
    loadLevel(2);
    robot().transform.setPosition({0, 0, 100});
    robot().transform.setRotation(engine::Quat::lookRotation({0, 0, 1}));
    run(1.5);  // the camera settles behind it, looking north
    engine::Vec3 start = robot().transform.position();
    engine::Input::of(*e).setVirtualAxis("Vertical", -1);
    run(2);
    float turned = yawOf(robot());
    run(2);
    float later = yawOf(robot());
    EXPECT_LT(apart(turned, 180), 10.0f) << turned;
    EXPECT_LT(apart(later, turned), 2.0f) << "it keeps its new heading: " << turned << " then " << later;
    EXPECT_LT(robot().transform.position().z, start.z - 2.0f) << "it walks south, where the camera looked from";
    engine::Camera* cam = engine::Camera::main(*e);
    ASSERT_NE(cam, nullptr);
    EXPECT_LT(apart(yawOf(cam->gameObject()), later), 10.0f) << "the camera is behind it";
}

// The combat levels played from the spawn with player inputs only: the idle player
// dies within a minute; one who lands, holds fire and dodges left and right between
// steps inland wins with health to spare.
struct Played {
    const char* name;
    int level;
    bool fights;
};

class CombatLevel : public CombatWorld, public ::testing::WithParamInterface<Played> {};

TEST_P(CombatLevel, IdleDiesAndAFighterWins) {
    const Played& c = GetParam();
    GameManager::Instance().CurrentLevel = c.level;
    GameManager::Instance().SessionStatus = 1;
    auto& scenes = engine::SceneManager::of(*e);
    scenes.loadNow(*scenes.list().indexOf("GamePlay"));
    e->frame(kFrame);
    LevelManager::Instance()->HideInstruction();
    engine::Input* input = &engine::Input::of(*e);
    double t = 0;
    auto until = [&](double end) {
        for (; t < end; t += kFrame) e->frame(kFrame);
    };
    Health& health = playerHealth();
    if (!c.fights) {
        while (t < 60 && !health.isDead) until(t + 1);
        EXPECT_TRUE(health.isDead) << c.name << " idle player alive after a minute, health " << health.CurrentHealth();
        EXPECT_GT(t, 15.0) << c.name << " the idle player should get a moment to start";
        return;
    }
    until(3.3);  // the switch cooldown; then up the quay, where the jet ski becomes the robot
    input->setVirtualAxis("Forward", 1);
    until(5.5);
    input->setVirtualAxis("Forward", 0);
    input->setVirtualButton("Jump", true);
    input->setVirtualAxis("Vertical", 1);
    until(7.5);
    LevelManager& level = *LevelManager::Instance();
    for (double step = 7.5; step < 100 && level.Objectives > 0 && !health.isDead; step += 5.5) {
        input->setVirtualAxis("Vertical", 0);
        input->setVirtualAxis("Horizontal", -1);
        until(step + 2);
        input->setVirtualAxis("Horizontal", 1);
        until(step + 4);
        input->setVirtualAxis("Horizontal", 0);
        input->setVirtualAxis("Vertical", 1);
        until(step + 5.5);
    }
    EXPECT_EQ(level.Objectives, 0) << c.name;
    EXPECT_FALSE(health.isDead) << c.name;
    EXPECT_GT(health.CurrentHealth(), 20.0f) << c.name << " won, but only just";
}

INSTANTIATE_TEST_SUITE_P(Levels, CombatLevel, ::testing::Values(
    Played{"bridge_idle", 3, false}, Played{"bridge_fight", 3, true},
    Played{"old_town_fight", 7, true},
    Played{"camp_idle", 11, false}, Played{"camp_fight", 11, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Holding on towards an edge of the world leaves each form inside it: the robot on the
// old town's ground at its railing, the jet ski on the bay at the sea wall.
struct Edge {
    const char* name;
    int form;             // 0 jet ski, 2 robot
    engine::Vec3 from;    // where it starts, facing +x (east)
    const char* axis;     // held at 1
};

class WorldEdge : public CombatWorld, public ::testing::WithParamInterface<Edge> {};

TEST_P(WorldEdge, HoldingOnStopsAtTheEdge) {
    const Edge& c = GetParam();
    loadLevel(2, c.form == 2);  // the level starts on the jet ski
    Character& hub = *Character::Instance();
    engine::GameObject& form = *hub.currentController;
    form.transform.setPosition(c.from);
    form.transform.setRotation(engine::Quat::lookRotation({1, 0, 0}));
    run(1);  // the camera settles behind it
    engine::Input::of(*e).setVirtualAxis(c.axis, 1);
    float furthest = -1e9f, lowest = 1e9f;
    for (int i = 0; i < 60 * 15; ++i) {
        e->frame(kFrame);
        furthest = std::max(furthest, form.transform.position().x);
        lowest = std::min(lowest, form.transform.position().y);
    }
    EXPECT_GT(furthest, c.from.x + 3) << c.name << " it never got going";
    EXPECT_LT(furthest, 149.0f) << c.name;
    EXPECT_GT(lowest, -1.0f) << c.name;
    EXPECT_EQ(hub.currentController.get(), &form) << c.name << " still the same form";
}

INSTANTIATE_TEST_SUITE_P(Forms, WorldEdge, ::testing::Values(
    Edge{"robot_at_the_old_towns_railing", 2, {140, 0, 100}, "Vertical"},
    Edge{"jet_ski_at_the_sea_wall", 0, {120, 0, -60}, "Forward"}),
    [](const auto& info) { return std::string(info.param.name); });

// A form that still drops out of the world is put back at the level's spawn, once.
TEST_F(CombatWorld, AFormBelowTheWorldIsPutBackAtTheSpawnOnce) {
    loadLevel(3);
    robot().transform.setPosition({0, -30, 100});
    frames(3);
    engine::Vec3 spawn = object("/Spawns/L3").transform.position();
    EXPECT_LT(engine::distance(robot().transform.position(), spawn), 0.5f);
    EXPECT_EQ(count("world: /Player/Robot fell below the world"), 1);
    EXPECT_FALSE(playerHealth().isDead);
}

}  // namespace
