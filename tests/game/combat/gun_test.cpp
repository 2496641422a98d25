// The enemy gun: its fire rate and first shot, the spread, damage to the player only
// through "Player" hits, hit effects on "Car" and their two-second life.
#include <cmath>
#include <set>
#include <vector>

#include "combat_world.h"
#include "engine/physics/colliders.h"
#include "engine/core/scene.h"
#include "engine/render/particle_effect.h"

namespace {

// Calls Shoot every frame, as a patrol in attack does, and returns the clock of each shot.
std::vector<double> shootFor(engine::Engine& e, GunScript& gun, double seconds) {
    std::vector<double> shots;
    int n = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) {
        double before = gun.nextTimeToFire();
        gun.Shoot();
        if (gun.nextTimeToFire() != before) shots.push_back(e.time().time);
        e.frame(1.0 / 60);
    }
    return shots;
}

struct Rate {
    float fireRate;
    std::size_t shotsInThreeSeconds;
};

class GunRate : public CombatWorld, public ::testing::WithParamInterface<Rate> {};

TEST_P(GunRate, FiresAtItsOwnRateHoweverOftenItIsCalled) {
    load("arena.json");
    patrol().AIState = Patrol::State::Die;  // the machine stays out of it
    playerAt(6);
    gun().FireRate = GetParam().fireRate;
    std::vector<double> shots = shootFor(*e, gun(), 3.0);
    ASSERT_FALSE(shots.empty());
    EXPECT_GT(shots.front(), 0.5);
    for (std::size_t i = 1; i < shots.size(); ++i)
        EXPECT_GE(shots[i] - shots[i - 1], 1.0 / GetParam().fireRate - 1e-9) << i;
    EXPECT_EQ(shots.size(), GetParam().shotsInThreeSeconds);
}

// The clock starts near 0 when the instruction closes: shots from just past 0.5 s.
INSTANTIATE_TEST_SUITE_P(Rates, GunRate, ::testing::Values(Rate{1, 3}, Rate{4, 10}));

TEST_F(CombatWorld, SpreadPullsShotsOnlyTowardsMinusByAtMostAUnit) {
    load("arena.json");
    patrol().AIState = Patrol::State::Die;
    // The player stands 20 units down the line of fire, on a ledge so no shot meets the
    // ground first, with the car's face just where it stands: the car shows where each
    // shot would have met the player.
    object("/Levels/L1/Enemy1").transform.setPosition({0, 0, 20});
    object("/Levels/L1/Enemy1").transform.setRotation(engine::Quat::euler({0, 180, 0}));
    robot().transform.setPosition({0, 2, 0});
    robot().getComponent<engine::CapsuleCollider>()->setEnabled(false);
    object("/Car").transform.setPosition({0, 3, -4});
    gun().FireRate = 60;
    frames(2);
    auto& muzzle = component<engine::ParticleEffect>("/Levels/L1/Enemy1/Gun/Muzzle");
    // Each hit must be where one of the spread aims meets the car's face (z = 0); the
    // candidates pull each axis by -1, 0 or +1.
    std::set<int> seen;
    for (int i = 0; i < 120; ++i) {
        engine::Vec3 origin = muzzle.transform().position() + engine::Vec3{0, 1, 0};
        engine::GameObject* before = gun().lastImpact();
        gun().Shoot();
        e->frame(kFrame);
        engine::GameObject* hit = gun().lastImpact();
        if (!hit || hit == before) continue;
        engine::Vec3 f = gun().aim();
        int best = -1;
        float bestMiss = 1e9f;
        for (int k = 0; k < 27; ++k) {
            const int x = k % 3 - 1, y = k / 3 % 3 - 1, z = k / 9 - 1;
            engine::Vec3 spread{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
            engine::Vec3 dir = f + spread;
            engine::Vec3 at = origin + dir * ((hit->transform.position().z - origin.z) / dir.z);
            float miss = engine::distance(at, hit->transform.position());
            if (miss < bestMiss) bestMiss = miss, best = k;
        }
        ASSERT_LT(bestMiss, 2e-3f) << "shot " << i << " matches no spread";
        EXPECT_TRUE(best % 3 < 2 && best / 3 % 3 < 2 && best / 9 < 2) << "shot " << i << " pulled towards plus";
        seen.insert(best);
    }
    EXPECT_EQ(seen.size(), 8u) << "every pull of -1 or 0 on the three axes turns up";
    EXPECT_FLOAT_EQ(playerHealth().CurrentHealth(), 100.0f) << "the car took every shot";
}

TEST_F(CombatWorld, HitsOnThePlayerHurtOnlyThroughItsHealth) {
    load("arena.json");
    patrol().AIState = Patrol::State::Die;
    playerAt(6);
    gun().Damage = 7;
    gun().FireRate = 10;
    int hits = 0;
    for (int i = 0; i < 60 * 2; ++i) {
        engine::GameObject* before = gun().lastImpact();
        gun().Shoot();
        e->frame(kFrame);
        if (gun().lastImpact() && gun().lastImpact() != before) ++hits;
    }
    ASSERT_GT(hits, 0);
    EXPECT_FLOAT_EQ(playerHealth().CurrentHealth(), 100.0f - 7.0f * static_cast<float>(hits));
}

TEST_F(CombatWorld, UntaggedObjectsStopShotsWithoutAnEffect) {
    load("arena.json");
    patrol().AIState = Patrol::State::Die;
    object("/Car").tag = "Untagged";
    object("/Levels/L1/Enemy1").transform.setPosition({0, 0, 20});
    robot().transform.setPosition({0, 0, 0});
    object("/Car").transform.setPosition({0, 1.5, 10});
    frames(40);
    for (int i = 0; i < 60 * 2; ++i) {
        gun().Shoot();
        e->frame(kFrame);
    }
    EXPECT_EQ(gun().lastImpact(), nullptr);
    EXPECT_FLOAT_EQ(playerHealth().CurrentHealth(), 100.0f);
}

TEST_F(CombatWorld, EachHitEffectLivesTwoSecondsEvenWhenReplacedAndIsReusedAfter) {
    load("arena.json");
    patrol().AIState = Patrol::State::Die;
    object("/Levels/L1/Enemy1").transform.setPosition({0, 0, 20});
    robot().transform.setPosition({0, 0, 0});
    object("/Car").transform.setPosition({0, 1.5, 10});
    gun().FireRate = 2;
    run(0.6);
    gun().Shoot();
    engine::Ref<engine::GameObject> first = gun().lastImpact();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->activeSelf());
    double firstAt = e->time().time;
    run(0.6);
    gun().Shoot();
    engine::Ref<engine::GameObject> second = gun().lastImpact();
    ASSERT_TRUE(second);
    ASSERT_NE(first.get(), second.get());
    while (e->time().time < firstAt + 2.05) e->frame(kFrame);
    ASSERT_TRUE(first && second) << "the copies are kept for the next hits";
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    run(0.7);
    EXPECT_FALSE(second->activeSelf());
    // The next hit shows a kept copy again, where it lands, for its own two seconds.
    gun().Shoot();
    engine::GameObject* third = gun().lastImpact();
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third == first.get() || third == second.get()) << "no new copy while one is free";
    EXPECT_TRUE(third->activeSelf());
    auto& sparks = *third->getComponent<engine::ParticleEffect>();
    frames(1);
    EXPECT_FALSE(sparks.particles().empty()) << "its sparks fly again";
    run(1.9);
    EXPECT_TRUE(third->activeSelf());
    run(0.2);
    EXPECT_FALSE(third->activeSelf());
}

// The spark copies a gun can have out at once: one more than its shots in a lifetime,
// one for a gun that does not fire, never more than the pool's cap.
TEST(ImpactPoolSize, CopiesFollowTheRateOfFire) {
    struct Case {
        double shotsPerSecond, seconds;
        int copies;
    };
    for (Case c : {Case{1, 2, 3}, Case{1.5, 2, 4}, Case{1.2, 2, 4}, Case{5, 1, 6}, Case{0, 2, 1}, Case{-1, 2, 1},
                   Case{2, 0, 1}, Case{100, 2, 16}})
        EXPECT_EQ(ImpactPool::copiesFor(c.shotsPerSecond, c.seconds), c.copies) << c.shotsPerSecond << " x " << c.seconds;
}

namespace {
// The spark copies in the scene: the guns' copies are roots named as their template.
int sparkCopies(const engine::Engine& e) {
    int n = 0;
    for (const auto& root : e.scene()->roots())
        if (root->name == "Impact") ++n;
    return n;
}
}  // namespace

// The copies are made, switched off, when the gun starts; a steady fight at the gun's
// rate shows them in turn and makes no new one.
TEST_F(CombatWorld, SparkCopiesAreMadeAtLoadAndAFightAtTheGunsRateMakesNoMore) {
    load("arena.json");
    const int atLoad = sparkCopies(*e);
    const int perGun = ImpactPool::copiesFor(gun().FireRate, GunScript::kImpactLifetime);
    EXPECT_GE(atLoad, perGun);
    EXPECT_EQ(atLoad % perGun, 0) << "every gun of the arena keeps its own copies";
    for (const auto& root : e->scene()->roots())
        if (root->name == "Impact") {
            EXPECT_FALSE(root->activeSelf()) << "no sparks before a shot lands";
        }
    patrol().AIState = Patrol::State::Die;
    object("/Levels/L1/Enemy1").transform.setPosition({0, 0, 20});
    robot().transform.setPosition({0, 0, 0});
    object("/Car").transform.setPosition({0, 1.5, 10});
    std::set<engine::GameObject*> shown;
    for (int i = 0; i < 8 * 60; ++i) {
        gun().Shoot();
        if (engine::GameObject* hit = gun().lastImpact()) shown.insert(hit);
        e->frame(kFrame);
    }
    EXPECT_GE(shown.size(), 2u) << "the copies take turns";
    EXPECT_LE(static_cast<int>(shown.size()), perGun);
    EXPECT_EQ(sparkCopies(*e), atLoad);
}

TEST_F(CombatWorld, RandomPositionStaysOnItsObjectWithRadiusZeroAndOnTheDiscOtherwise) {
    load("arena.json");
    engine::GameObject& g = e->createObject("Marker");
    g.transform.setPosition({3, 2, 1});
    auto& zero = g.addComponent<RandomPosition>();
    engine::GameObject& h = e->createObject("Disc");
    h.transform.setPosition({-4, 1, 0});
    auto& disc = h.addComponent<RandomPosition>();
    disc.radius = 2;
    run(0.1);  // the first pick comes a second after the aids start
    for (int s = 0; s < 5; ++s) {
        run(1.0);
        EXPECT_LT(engine::distance(zero.point(), engine::Vec3{3, 2, 1}), 1e-5f);
        engine::Vec3 off = disc.point() - engine::Vec3{-4, 1, 0};
        EXPECT_FLOAT_EQ(off.y, 0.0f);
        EXPECT_LE(std::sqrt(off.x * off.x + off.z * off.z), 2.0f + 1e-5f);
    }
}

}  // namespace
