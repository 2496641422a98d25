// The enemy's patrol machine: the waypoint loop, the chase and attack thresholds, giving
// up, and a dead player never being attacked.
#include <vector>

#include "combat_world.h"

namespace {

using S = Patrol::State;

// A row gives the starting state, the distance held and the state expected at the end. The name
// becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct Threshold {
    const char* name;
    S from;
    float distance;  // player from the enemy; StartChase 15, Lose 25, AttackRange 8
    S to;
};

class PatrolThresholds : public CombatWorld, public ::testing::WithParamInterface<Threshold> {};

TEST_P(PatrolThresholds, StateAfterSteps) {
    const Threshold& c = GetParam();
    load("arena.json");
    standStill();
    patrol().AIState = c.from;
    // Writing AIState directly skips the step from Chase into Attack, so the stopping distance
    // that goes with the stance is set by hand.
    if (c.from == S::Attack) patrol().navAgent()->stoppingDistance = 8;
    // The agent stands the robot on the mesh; measure from where it really is, every frame.
    for (int i = 0; i < 20; ++i) {
        playerAt(c.distance);
        e->frame(kFrame);
    }
    // Only the state after the 20 frames counts: a row may pass through another one on the way, as
    // from Run to Attack.
    EXPECT_EQ(patrol().AIState, c.to) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Distances, PatrolThresholds, ::testing::Values(
    Threshold{"at_chase_distance_no_chase", S::Run, 15.0f, S::Run},
    Threshold{"inside_chase_distance_chases", S::Run, 14.9f, S::Chase},
    Threshold{"close_run_to_attack_at_once", S::Run, 5.0f, S::Attack},
    Threshold{"at_lose_distance_keeps_chasing", S::Chase, 25.0f, S::Chase},
    Threshold{"beyond_lose_distance_gives_up", S::Chase, 25.1f, S::Run},
    Threshold{"in_the_slack_stays_attacking", S::Attack, 8.5f, S::Attack},
    Threshold{"beyond_the_slack_chases_again", S::Attack, 9.1f, S::Chase},
    Threshold{"walk_start_does_nothing", S::walk, 1.0f, S::walk}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatWorld, RunToAttackInOneStepSetsTheStanceAndChaseSpeed) {
    load("arena.json");
    standStill();
    patrol().AIState = S::Run;
    // 5 units is inside both the chase distance of 15 and the attack range of 8, so both limits
    // are crossed at once.
    playerAt(5);
    e->frame(0.02);
    frames(2);
    ASSERT_EQ(patrol().AIState, S::Attack);
    engine::NavAgent& agent = *patrol().navAgent();
    // The chase speed is expected although the robot already attacks: the quick way through must
    // not leave the patrol speed on the agent.
    EXPECT_FLOAT_EQ(agent.speed, patrol().ChaseSpeed);
    // The agent stops inside the attack range, so that arriving is attacking.
    EXPECT_FLOAT_EQ(agent.stoppingDistance, patrol().approachDistance());
    EXPECT_LT(agent.stoppingDistance, patrol().AttackRange);
    EXPECT_FLOAT_EQ(component<engine::RigidBody>("/Levels/L1/Enemy1").drag, Patrol::kAttackDrag);
    auto& anim = component<engine::Animator>("/Levels/L1/Enemy1");
    EXPECT_TRUE(anim.getBool("Shoot"));
    EXPECT_FALSE(anim.getBool("Run"));
}

TEST_F(CombatWorld, PatrolWalksItsWaypointsInALoop) {
    load("arena.json");
    ASSERT_EQ(patrol().points.size(), 3u);
    engine::NavAgent& agent = *patrol().navAgent();
    EXPECT_FALSE(agent.autoBraking);
    std::vector<engine::Vec3> visited;
    for (int i = 0; i < 60 * 30 && visited.size() < 5; ++i) {
        e->frame(kFrame);
        // Records destinations as they are set, not places reached. One that stays the same from
        // frame to frame is added once, and the empty test must come before back(), which needs an
        // element.
        if (agent.destination && (visited.empty() || engine::distance(visited.back(), *agent.destination) > 0.01f))
            visited.push_back(*agent.destination);
    }
    // Three waypoints but five entries: the fourth and fifth repeat the first two, which shows the
    // route wrapping round.
    const std::vector<engine::Vec3> route{{20, 0, 20}, {26, 0, 20}, {26, 0, 26}, {20, 0, 20}, {26, 0, 20}};
    ASSERT_EQ(visited.size(), route.size());
    for (std::size_t i = 0; i < route.size(); ++i) EXPECT_LT(engine::distance(visited[i], route[i]), 0.01f) << i;
    EXPECT_EQ(patrol().AIState, S::Run);
    EXPECT_FLOAT_EQ(agent.speed, Patrol::kPatrolSpeed);
    EXPECT_TRUE(component<engine::Animator>("/Levels/L1/Enemy1").getBool("Walk"));
}

TEST_F(CombatWorld, EnemySeesThePlayerChasesAndStopsToShoot) {
    load("arena.json");
    run(1);
    // Near the route, but beyond the attack range.
    robot().transform.setPosition({20, 0, 8});
    // From (20, 0, 8) the first two waypoints are 12 and about 13.4 units away: near enough to be
    // chased, too far to be attacked yet.
    run(0.5);
    EXPECT_EQ(patrol().AIState, S::Chase);
    auto& anim = component<engine::Animator>("/Levels/L1/Enemy1");
    EXPECT_TRUE(anim.getBool("Run"));
    float before = engine::distance(object("/Levels/L1/Enemy1").transform.position(), robot().transform.position());
    run(4);
    float after = engine::distance(object("/Levels/L1/Enemy1").transform.position(), robot().transform.position());
    EXPECT_LT(after, before);
    EXPECT_LT(after, 8.5f);
    EXPECT_EQ(patrol().AIState, S::Attack);
    EXPECT_TRUE(anim.isName("Shoot"));
    EXPECT_LT(playerHealth().CurrentHealth(), 100.0f);
}

TEST_F(CombatWorld, PlayerFarAwayAgainTheEnemyReturnsToItsRouteAtChaseSpeed) {
    load("arena.json");
    robot().transform.setPosition({20, 0, 8});
    run(1);
    ASSERT_EQ(patrol().AIState, S::Chase);
    // About 50 units from the route, twice the lose distance of 25.
    robot().transform.setPosition({-30, 0, 30});
    run(0.1);
    EXPECT_EQ(patrol().AIState, S::Run);
    // Run is the state for patrolling at either speed. After a lost chase the agent keeps the
    // chase speed and the "Run" animation, where a fresh patrol has kPatrolSpeed and "Walk".
    EXPECT_FLOAT_EQ(patrol().navAgent()->speed, Patrol::kChaseSpeed);
    // A stopping distance left over from the chase would halt the robot short of its waypoints.
    EXPECT_FLOAT_EQ(patrol().navAgent()->stoppingDistance, 0.0f);
    EXPECT_TRUE(component<engine::Animator>("/Levels/L1/Enemy1").getBool("Run"));
}

TEST_F(CombatWorld, ADeadPlayerIsChasedButNeverAttacked) {
    load("arena.json");
    standStill();
    // Only the flag is set and no damage is dealt, so the result hangs on the patrol machine
    // looking at isDead.
    playerHealth().isDead = true;
    patrol().AIState = S::Run;
    for (int i = 0; i < 30; ++i) {
        playerAt(3);
        e->frame(kFrame);
    }
    // At 3 units a living player would be attacked, as the row at 5 units shows; here the machine
    // has to stop at Chase.
    EXPECT_EQ(patrol().AIState, S::Chase);
}

// A melee robot strikes with its gun's damage, but only within its attack range: in
// the slack beyond it, it stands in its stance and deals nothing.
TEST_F(CombatWorld, MeleeEnemyStrikesOnlyWithinItsReach) {
    load("arena.json");
    standStill();
    patrol().enemytype = Patrol::EnemyType::Melee;
    patrol().AIState = S::Run;
    // Puts the player back at the given distance before every frame, so the gap is measured from
    // where the enemy stands now; 4 seconds make 240 frames.
    auto hold = [&](float at, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            playerAt(at);
            e->frame(kFrame);
        }
    };
    hold(4, 4);
    EXPECT_EQ(patrol().AIState, S::Attack);
    EXPECT_TRUE(component<engine::Animator>("/Levels/L1/Enemy1").isName("Shoot"));
    float struck = playerHealth().CurrentHealth();
    EXPECT_LT(struck, 100.0f);
    hold(patrol().AttackRange + 0.5f, 3);
    // Still in Attack at 8.5 units, so the unchanged health below comes from the reach and not
    // from the enemy having left its stance.
    EXPECT_EQ(patrol().AIState, S::Attack);
    EXPECT_FLOAT_EQ(playerHealth().CurrentHealth(), struck) << "out of reach, no blow lands";
}

TEST_F(CombatWorld, RangeEnemyHoldsFireUntilItsShootAnimationPlays) {
    load("arena.json");
    standStill();
    // The 1.0 in the last check is this second: firstShot is engine time, not time since the
    // stance.
    run(1);
    patrol().AIState = S::Run;
    auto& anim = component<engine::Animator>("/Levels/L1/Enemy1");
    double firstShot = -1;
    bool firedOutsideShoot = false;
    for (int i = 0; i < 60 * 2; ++i) {
        playerAt(4);
        double before = gun().nextTimeToFire();
        // The animation is read before and after the frame, since it can change within it. A shot
        // counts as early only if "Shoot" was playing at neither moment.
        bool shooting = anim.isName("Shoot");
        e->frame(kFrame);
        // A changed nextTimeToFire is the sign of a shot, so the test needs no hit on the player.
        if (gun().nextTimeToFire() != before) {
            if (firstShot < 0) firstShot = e->time().time;
            firedOutsideShoot |= !shooting && !anim.isName("Shoot");
        }
    }
    EXPECT_FALSE(firedOutsideShoot);
    ASSERT_GT(firstShot, 0);
    // The fade into "Shoot" lasts a quarter of a second after the stance is taken.
    EXPECT_GT(firstShot, 1.0 + 0.2);
}

TEST_F(CombatWorld, PartsMissingFromAnEnemyAreNamedOnceEach) {
    load("arena.json");
    engine::GameObject& bare = e->createObject("Bare");
    bare.addComponent<Patrol>().enemytype = Patrol::EnemyType::Range;
    engine::GameObject& gunOnly = e->createObject("LooseGun");
    gunOnly.addComponent<GunScript>().FireRate = 0;
    // Thirty frames give a message repeated every frame the chance to show up as 30 instead of 1.
    frames(30);
    EXPECT_EQ(count("/Bare: Patrol: no NavAgent on the enemy"), 1);
    EXPECT_EQ(count("/Bare: Patrol: no Animator on the enemy"), 1);
    EXPECT_EQ(count("/Bare: Patrol: a Range enemy without a GunScript"), 1);
    EXPECT_EQ(count("/LooseGun: GunScript: no AudioSource"), 1);
    EXPECT_EQ(count("/LooseGun: GunScript: no MuzzleFlash"), 1);
    EXPECT_EQ(count("/LooseGun: GunScript: FireRate 0 is not above 0"), 1);
    EXPECT_EQ(count("Enemy1: Patrol:"), 0) << "a complete enemy says nothing";
}

}  // namespace
