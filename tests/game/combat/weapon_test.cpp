// The player's weapon: its interval while fire is held, damage and the enemy health bar,
// never the player's own robot, walls, misses and the shot effect's reach.
#include <cmath>

#include "combat_world.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/slider.h"

namespace {

struct Interval {
    float fireRate;
    float power;
    float healthAfterASecond;  // of a 100-point enemy in the line of fire
};

class WeaponInterval : public CombatWorld, public ::testing::WithParamInterface<Interval> {};

TEST_P(WeaponInterval, ShotsWhileFireIsHeld) {
    load("duel.json");
    patrol().AIState = Patrol::State::Die;
    Weapon& weapon = component<Weapon>("/Player/Robot/Weapon");
    weapon.fireRate = GetParam().fireRate;
    weapon.power = GetParam().power;
    run(0.5);  // more than any interval has gathered: the first held frame fires
    EXPECT_FLOAT_EQ(enemyHealth().CurrentHealth(), 100.0f);
    holdFire(true);
    frames(60);
    holdFire(false);
    frames(30);
    EXPECT_FLOAT_EQ(enemyHealth().CurrentHealth(), GetParam().healthAfterASecond);
}

// 0.21 s at 60 frames a second: a shot on the first held frame, then every 13th frame.
INSTANTIATE_TEST_SUITE_P(Rates, WeaponInterval, ::testing::Values(
    Interval{0.21f, 1, 95}, Interval{0.0f, 1, 40}, Interval{0.21f, 25, 0}));

TEST_F(CombatWorld, EachHitShowsTheTargetsHealthOnTheEnemyBar) {
    load("duel.json");
    patrol().AIState = Patrol::State::Die;
    Weapon& weapon = component<Weapon>("/Player/Robot/Weapon");
    weapon.power = 30;
    weapon.Shoot({0, 0, 10});
    EXPECT_FLOAT_EQ(enemyHealth().CurrentHealth(), 70.0f);
    EXPECT_FLOAT_EQ(component<engine::Slider>("/Canvas/EnemyHealth").value(), 70.0f);
    EXPECT_EQ(weapon.sinceLastShot(), 0.0f);
    auto& shot = component<engine::ParticleEffect>("/Player/Robot/Weapon/Shot");
    engine::Vec3 from = weapon.transform().position();
    // The shot meets the enemy's upright capsule (radius 0.45) off its axis by the
    // weapon's sideways offset.
    engine::Vec3 enemy = object("/Levels/L1/Enemy1").transform.position();
    float side = from.x - enemy.x;
    float face = enemy.z - std::sqrt(0.45f * 0.45f - side * side);
    float reach = shot.startLifetimeMultiplier() * shot.startSpeed;
    EXPECT_NEAR(reach, face - from.z, 0.01f);
    EXPECT_TRUE(shot.isPlaying());
    EXPECT_LT(engine::distance(shot.transform().position(), from), 1e-5f);
}

TEST_F(CombatWorld, ShotsIntoThePlayersOwnRobotDoNoDamage) {
    load("duel.json");
    Weapon& weapon = component<Weapon>("/Player/Robot/Weapon");
    auto& bar = component<engine::Slider>("/Canvas/EnemyHealth");
    bar.SetValue(55);
    engine::Vec3 from = weapon.transform().position();
    weapon.Shoot(robot().transform.position() + engine::Vec3{0, 1, 0} - from);
    EXPECT_FLOAT_EQ(playerHealth().CurrentHealth(), 100.0f);
    EXPECT_FLOAT_EQ(bar.value(), 55.0f);
}

TEST_F(CombatWorld, AWallTakesNoDamageButStopsTheShotEffect) {
    load("arena.json");
    Weapon& weapon = component<Weapon>("/Player/Robot/Weapon");
    auto& shot = component<engine::ParticleEffect>("/Player/Robot/Weapon/Shot");
    engine::Vec3 from = weapon.transform().position();
    weapon.Shoot({-10, 0, 0});  // the car's near side is at x = -17
    EXPECT_NEAR(shot.startLifetimeMultiplier(), (from.x + 17.0f) / shot.startSpeed, 1e-3f);
    // Nothing within 100 units: the effect keeps the reach it had.
    float kept = shot.startLifetimeMultiplier();
    run(0.3);
    weapon.Shoot({0, 10, 0});
    EXPECT_FLOAT_EQ(shot.startLifetimeMultiplier(), kept);
    EXPECT_EQ(weapon.sinceLastShot(), 0.0f);
}

TEST_F(CombatWorld, WithoutALockTheWeaponShootsTenUnitsStraightAhead) {
    load("duel.json");
    patrol().AIState = Patrol::State::Die;
    frames(2);
    Character& hub = component<Character>("/Player");
    EXPECT_FALSE(hub.aiming);
    engine::Vec3 ahead = robot().transform.forward() * 10.0f;
    EXPECT_LT(engine::distance(hub.direction, ahead), 1e-4f);
}

struct ThroughWall {
    const char* name;
    float robotX, z;  // the robot faces -x; the enemy stands at x = -30, same z
    bool hurts;
};

class ShotAtAWall : public CombatWorld, public ::testing::WithParamInterface<ThroughWall> {};

// The car (x -23 to -17, z -4 to 4, 3 high) stands between robot and enemy, or not.
TEST_P(ShotAtAWall, OnlyAClearLineHurts) {
    const ThroughWall& c = GetParam();
    load("arena.json");
    engine::GameObject& enemy = object("/Levels/L1/Bystander");
    enemy.getComponent<engine::NavAgent>()->isStopped = true;
    robot().transform.setPosition({c.robotX, 0, c.z});
    robot().transform.setRotation(engine::Quat::lookRotation({-1, 0, 0}));
    enemy.transform.setPosition({-30, 0, c.z});
    frames(2);
    Weapon& weapon = component<Weapon>("/Player/Robot/Weapon");
    engine::Vec3 from = weapon.transform().position();
    weapon.Shoot(enemy.transform.position() + engine::Vec3{0, 1, 0} - from);
    float health = component<Health>("/Levels/L1/Bystander").CurrentHealth();
    if (c.hurts)
        EXPECT_LT(health, 100.0f) << c.name;
    else
        EXPECT_FLOAT_EQ(health, 100.0f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Walls, ShotAtAWall, ::testing::Values(
    ThroughWall{"wall_between", -10, 0, false},
    // Pressed against the car, the gun is inside it.
    ThroughWall{"gun_inside_the_wall", -16.6f, 0, false},
    ThroughWall{"clear_line_beside_the_car", -16.6f, 10, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
