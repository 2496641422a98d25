// A fight over time on the arena: the enemy arrives and attacks, follows a player who
// steps away and attacks again, keeps at a player who circles it, and turns on a
// player who shoots it from beyond its chase range.
#include <cmath>
#include <numbers>

#include "combat_world.h"

namespace {

using S = Patrol::State;

// Runs `seconds` and counts how often the enemy enters Attack; `place` moves the
// player every frame.
template <class F>
int attacksWhile(double seconds, F place, Patrol& patrol, std::unique_ptr<engine::Engine>& e) {
    int entered = 0;
    S last = patrol.AIState;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        place(i);
        e->frame(1.0 / 60);
        if (patrol.AIState == S::Attack && last != S::Attack) ++entered;
        last = patrol.AIState;
    }
    return entered;
}

TEST_F(CombatWorld, ArrivingIsAttackingAndSteppingAwayStartsTheChaseAgain) {
    load("arena.json");
    patrol().points.clear();
    engine::GameObject& enemy = object("/Levels/L1/Enemy1");
    // A player who stands still 14 units away: noticed, approached, attacked.
    engine::Vec3 start = enemy.transform.position();
    robot().transform.setPosition(start + engine::Vec3{0, 0, -14});
    run(5);
    ASSERT_EQ(patrol().AIState, S::Attack);
    float arrived = engine::distance(enemy.transform.position(), robot().transform.position());
    EXPECT_LT(arrived, patrol().AttackRange);
    EXPECT_LT(playerHealth().CurrentHealth(), 100.0f) << "a ranged enemy that arrived fires";
    // The player steps back out of range: the enemy chases and attacks again.
    engine::Vec3 away = robot().transform.position() + engine::Vec3{0, 0, -6};
    robot().transform.setPosition(away);
    run(0.2);
    EXPECT_EQ(patrol().AIState, S::Chase);
    run(4);
    EXPECT_EQ(patrol().AIState, S::Attack);
    EXPECT_LT(engine::distance(enemy.transform.position(), away), patrol().AttackRange);
}

struct Circling {
    const char* name;
    float radius;     // around the enemy's first position
    float degPerSec;  // how fast the player goes round
    int minAttacks;   // times the enemy enters Attack in 12 s
};

class CirclingPlayer : public CombatWorld, public ::testing::WithParamInterface<Circling> {};

// Inside the range the enemy stays on the player; on a wider circle it keeps closing
// in and attacking again. Either way the circling player is hurt.
TEST_P(CirclingPlayer, IsAttackedOverAndOver) {
    const Circling& c = GetParam();
    load("arena.json");
    patrol().points.clear();
    engine::Vec3 centre = object("/Levels/L1/Enemy1").transform.position();
    int attacks = attacksWhile(12, [&](int frame) {
        float a = static_cast<float>(frame) / 60.0f * c.degPerSec * std::numbers::pi_v<float> / 180.0f;
        robot().transform.setPosition(centre + engine::Vec3{std::cos(a) * c.radius, 0, std::sin(a) * c.radius});
    }, patrol(), e);
    EXPECT_GE(attacks, c.minAttacks) << c.name;
    EXPECT_LT(playerHealth().CurrentHealth(), 100.0f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Paths, CirclingPlayer, ::testing::Values(
    Circling{"close_and_slow", 5, 30, 1},
    Circling{"wide_at_walking_pace", 12, 20, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Shot from beyond its lose distance, a patrolling enemy turns and chases for its alert
// time; with no alert time it forgets the hit.
TEST_F(CombatWorld, AHitFromAfarStartsAChaseForTheAlertTime) {
    for (float alert : {8.0f, 0.0f}) {
        load("arena.json");
        patrol().points.clear();
        patrol().AlertTime = alert;
        playerAt(40);
        run(0.5);
        ASSERT_EQ(patrol().AIState, S::Run);
        enemyHealth().TakeDamage(10);
        run(0.1);
        if (alert > 0) {
            EXPECT_EQ(patrol().AIState, S::Chase);
            run(3);
            EXPECT_EQ(patrol().AIState, S::Chase) << "the hit keeps it coming though the player is far";
            EXPECT_LT(engine::distance(object("/Levels/L1/Enemy1").transform.position(), robot().transform.position()),
                      40.0f - 5.0f);
            // Once the alert has run out and the player is still far, it gives up.
            playerAt(60);
            run(alert);
            EXPECT_EQ(patrol().AIState, S::Run);
        } else {
            EXPECT_EQ(patrol().AIState, S::Run);
        }
        e.reset();
        game_test::forgetGameState();
        e = game_test::freshGame();
    }
}

}  // namespace

// A gunner in attack behind cover (the car between it and the player) does not fire into
// the car for ever: it walks out until it has a clear shot, then stands and fires.
TEST_F(CombatWorld, AGunnerBehindCoverWalksOutForAClearShot) {
    load("arena.json");
    Patrol& p = patrol();
    p.points.clear();
    p.StartChaseDistance = 30;
    p.LoseDistance = 40;
    p.AttackRange = 25;  // in range from behind the car at once
    object("/Levels/L1/Enemy1").transform.setPosition({-29, 0, 0});
    const engine::Vec3 player{-9, 0, 0};
    bool attackedFromCover = false, flanked = false;
    for (int i = 0; i < 60 * 12; ++i) {
        robot().transform.setPosition(player);
        e->frame(kFrame);
        attackedFromCover = attackedFromCover || (p.AIState == Patrol::State::Attack && !flanked);
        flanked = flanked || p.flanking();
    }
    EXPECT_TRUE(attackedFromCover) << "it first stands in its range behind the car";
    EXPECT_TRUE(flanked) << "it never moved out of cover";
    EXPECT_EQ(p.AIState, Patrol::State::Attack);
    EXPECT_TRUE(gun().clearShotAt(robot())) << "it stopped where it can hit";
    EXPECT_LT(playerHealth().CurrentHealth(), 100.0f) << "and it hit";
}
