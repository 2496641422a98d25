// An enemy's two deaths: through its Health (counted, on the HUD counter, icon and bar
// gone, switched off two seconds later) and by a weapon collider's blow (counted, the
// robot gone five seconds later); each death counts for the level once, and a level is
// won by killing its robots.
#include "combat_world.h"
#include "engine/services/minimap.h"

namespace {

TEST_F(CombatWorld, DeathThroughHealthCountsOneObjectiveOnce) {
    LevelManager& lm = load("arena.json");
    ASSERT_EQ(lm.Objectives, 2);
    object("/Canvas/EnemyHealth").setActive(true);
    enemyHealth().TakeDamage(60);
    EXPECT_EQ(lm.Objectives, 2);
    enemyHealth().TakeDamage(60);
    EXPECT_EQ(lm.Objectives, 1);
    EXPECT_EQ(GameManager::Instance().victimCounter(), 1);
    EXPECT_FALSE(patrol().enabled());
    EXPECT_FALSE(gun().enabled());
    EXPECT_FALSE(object("/Canvas/EnemyHealth").activeSelf());
    EXPECT_TRUE(component<engine::MinimapIcon>("/Levels/L1/Enemy1").removing());
    // A dead robot hit again, or told to die again, is not counted again.
    enemyHealth().TakeDamage(60);
    patrol().Die();
    frames(2);
    EXPECT_EQ(lm.Objectives, 1);
    EXPECT_EQ(GameManager::Instance().victimCounter(), 1);
    EXPECT_EQ(object("/Levels/L1/Enemy1").getComponent<engine::NavAgent>(), nullptr);
    EXPECT_TRUE(component<engine::Animator>("/Levels/L1/Enemy1").isName("Death"));
    run(1.9);
    EXPECT_TRUE(object("/Levels/L1/Enemy1").activeSelf());
    run(0.2);
    EXPECT_FALSE(object("/Levels/L1/Enemy1").activeSelf()) << "switched off two seconds after dying";
}

TEST_F(CombatWorld, ARobotWhosePatrolIsSwitchedOffStillCountsWhenKilled) {
    LevelManager& lm = load("arena.json");
    patrol().setEnabled(false);
    enemyHealth().TakeDamage(1000);
    EXPECT_EQ(lm.Objectives, 1);
    EXPECT_EQ(GameManager::Instance().victimCounter(), 1);
}

TEST_F(CombatWorld, ANonLevelEnemyDiesWithoutCounting) {
    LevelManager& lm = load("arena.json");
    enemyHealth("/Levels/L1/Bystander").TakeDamage(1000);
    frames(2);
    EXPECT_FALSE(patrol("/Levels/L1/Bystander").enabled());
    EXPECT_EQ(lm.Objectives, 2);
    EXPECT_EQ(GameManager::Instance().victimCounter(), 0);
}

TEST_F(CombatWorld, ABlowFromALooseWeaponKillsAndCountsWithoutTheHudCounter) {
    LevelManager& lm = load("arena.json");
    standStill();
    run(0.5);
    engine::Ref<engine::GameObject> enemy = &object("/Levels/L1/Enemy1");
    object("/Blade").transform.setPosition(enemy->transform.position() + engine::Vec3{0, 1, 0});
    run(0.2);
    EXPECT_EQ(lm.Objectives, 1);
    EXPECT_EQ(GameManager::Instance().victimCounter(), 0);
    EXPECT_EQ(enemy->getComponent<Patrol>(), nullptr) << "the blow removes the patrol";
    EXPECT_EQ(enemy->getComponentInChildren<GunScript>(true), nullptr);
    EXPECT_TRUE(enemy->getComponent<engine::Animator>()->isName("Death"));
    // The robot's Health running out afterwards tells nobody: the patrol is gone.
    enemy->getComponent<Health>()->TakeDamage(1000);
    EXPECT_EQ(lm.Objectives, 1);
    run(4.5);
    EXPECT_TRUE(enemy);
    run(0.6);
    EXPECT_FALSE(enemy) << "destroyed five seconds after the blow";
}

TEST_F(CombatWorld, AWeaponHeldByAnEnemyNeverHurtsEnemies) {
    LevelManager& lm = load("arena.json");
    standStill();
    run(0.5);
    object("/Holder").transform.setPosition(object("/Levels/L1/Enemy1").transform.position() + engine::Vec3{0, 1, 0});
    run(0.3);
    EXPECT_EQ(lm.Objectives, 2);
    EXPECT_EQ(patrol().health, 100);
}

TEST_F(CombatWorld, KillingTheLevelsRobotWinsTheLevelTwoSecondsLater) {
    LevelManager& lm = load("duel.json");
    holdFire(true);
    double killedAt = -1;
    for (int i = 0; i < 60 * 6 && killedAt < 0; ++i) {
        e->frame(kFrame);
        if (lm.Objectives == 0) killedAt = e->time().time;
    }
    ASSERT_GT(killedAt, 0) << "the held fire killed the robot";
    EXPECT_TRUE(enemyHealth().isDead);
    EXPECT_EQ(count("analytics: GameCompleted_1"), 0);
    run(2.1);
    EXPECT_EQ(count("analytics: GameCompleted_1"), 1);
    EXPECT_TRUE(object("/Canvas/FinalComplete").activeSelf()) << "its only level is the last";
    EXPECT_FALSE(playerHealth().isDead);
}

}  // namespace
