// An enemy gunner against the player's forms on the real level scene: the fraction of its
// shots that land on a jet ski crossing in front of it at different speeds, and on a robot
// standing still.
#include <cmath>
#include <cstdio>
#include <string>

#include "combat_world.h"

namespace {

struct Target {
    const char* name;
    bool jetSki;
    float speed;       // units a second across the line of fire
    float minHits, maxHits;
};

class GunnerAim : public CombatWorld, public ::testing::WithParamInterface<Target> {};

TEST_P(GunnerAim, HitsOftenButNotAlways) {
    const Target& c = GetParam();
    loadLevel(3, !c.jetSki);
    const char* enemy = "/Levels/L3/Enemy2";
    standStill(enemy);
    standStill("/Levels/L3/Enemy1");
    patrol(enemy).AIState = Patrol::State::Die;  // the test pulls the trigger
    patrol("/Levels/L3/Enemy1").AIState = Patrol::State::Die;
    object("/Levels/L3/Enemy1").transform.setPosition({-60, 0, 120});
    GunScript& g = gun("/Levels/L3/Enemy2/Gun");
    g.FireRate = 5;
    g.Damage = 0.01f;  // counts the hits without ever killing the player
    engine::GameObject& form = c.jetSki ? object("/Player/JetSki") : robot();
    auto* body = form.getComponent<engine::RigidBody>();
    // The jet ski crosses the bay 22 units off the gunner's quay; the robot stands there.
    engine::Vec3 start = c.jetSki ? engine::Vec3{-12, 0, 40} : engine::Vec3{8, 0, 47};
    int shots = 0, hits = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        float t = static_cast<float>(i) * static_cast<float>(kFrame);
        // Back and forth across 24 units.
        float span = 24, along = c.speed > 0 ? std::fmod(c.speed * t, 2 * span) : 0;
        float x = start.x + (along < span ? along : 2 * span - along);
        float dir = c.speed > 0 && along >= span ? -1.0f : 1.0f;
        form.transform.setPosition({x, start.y, start.z});
        form.transform.setRotation(engine::Quat::euler({0, c.speed > 0 ? 90.0f * dir : 0.0f, 0}));
        if (body) body->setVelocity({c.speed * dir, 0, 0});
        float health = playerHealth().CurrentHealth();
        double before = g.nextTimeToFire();
        g.Shoot();
        e->frame(kFrame);
        if (g.nextTimeToFire() != before) ++shots;
        if (playerHealth().CurrentHealth() < health) ++hits;
    }
    ASSERT_GT(shots, 100);
    float fraction = static_cast<float>(hits) / static_cast<float>(shots);
    std::printf("%s: %d of %d shots hit (%.2f)\n", c.name, hits, shots, fraction);
    EXPECT_GE(fraction, c.minHits) << c.name;
    EXPECT_LE(fraction, c.maxHits) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, GunnerAim, ::testing::Values(
    Target{"robot_standing", false, 0, 0.4f, 0.65f},
    Target{"jetski_still", true, 0, 0.9f, 1.0f},
    Target{"jetski_slow_4", true, 4, 0.75f, 0.98f},
    Target{"jetski_cruising_7", true, 7, 0.5f, 0.85f},
    Target{"jetski_fast_12", true, 12, 0.25f, 0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
