// Enemies on the real level scene, among its blocks and on its baked navigation mesh:
// a robot that notices the player walks up to it and attacks on arrival.
#include "combat_world.h"

namespace {

using S = Patrol::State;

struct Approach {
    const char* name;
    int level;
    const char* enemy;      // below /Levels/L<level>/
    engine::Vec3 player;    // where the player's robot stands still
};

class LevelApproach : public CombatWorld, public ::testing::WithParamInterface<Approach> {
protected:
    // The level scene at level n, its instruction closed, the player switched to the
    // robot once the switch cooldown allows.
    void loadLevel(int n) {
        GameManager::Instance().CurrentLevel = n;
        GameManager::Instance().SessionStatus = 1;
        auto* scenes = engine::SceneManager::of(*e);
        scenes->loadNow(*scenes->list().indexOf("GamePlay"));
        e->frame(kFrame);
        LevelManager::Instance()->HideInstruction();
        run(3.1);
        Character::Instance()->ChangeControllerVehicle(2);
        frames(2);
    }
};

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

}  // namespace
