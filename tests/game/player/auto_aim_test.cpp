// Auto-aiming: the nearest living enemy is the only candidate; it locks while well inside
// the active camera's view and in range (60 on the ground, 100 flying). A lock plays the
// lock sound once, glides the crosshair over the target and shows the enemy's bar except
// on rescue levels; without one the aim points 10 units ahead and the crosshair rests.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/player/ai_robot_character.h"
#include "player_world.h"

namespace {

using engine::Vec3;
using player_test::World;

// The jet ski waits at (0, 0, -50) facing +z; its camera stands 10 units behind it.
engine::GameObject& enemy(World& w, Vec3 at, bool dead = false) {
    engine::GameObject& g = w.e->createObject("Enemy");
    g.transform.setPosition(at);
    g.addComponent<AIRobotCharacter>();
    // The flag is set straight on the component and no damage is dealt, so a test can kill or
    // revive an enemy between two frames.
    g.addComponent<Health>().isDead = dead;
    return g;
}

// Call this after the enemies are made: the hub updates its enemies first, and the frame that
// follows runs the aim against them.
void refresh(World& w) {
    w.hub().UpdateEnemiesAndMap();
    w.frame();
}

// The default is the jet ski's camera. Tests that fly must pass "/AirCam", since screen positions
// only match when projected through the active camera.
engine::Camera& camera(World& w, const char* path = "/JetSkiCam") { return *w.at(path).getComponent<engine::Camera>(); }

// In the same screen units as worldToScreenPoint, which lets the tests compare the two directly.
engine::Vec2 crosshairPos(World& w) { return w.at("/Canvas/Crosshair").getComponent<engine::RectTransform>()->pos; }

TEST(AutoAim, LocksTheNearestLivingEnemy) {
    World w;
    enemy(w, {0, 0, -20});
    enemy(w, {0, 0, -30}, true);  // nearer, but dead
    enemy(w, {2, 0, -25});
    refresh(w);
    Character& hub = w.hub();
    EXPECT_TRUE(hub.aiming);
    // The aim is the plain offset from the jet ski, not a unit vector: (2, -25) less (0, -50) in x
    // and z gives 2 and 25. The other living enemy is 30 away against about 25.1 here.
    EXPECT_NEAR(hub.direction.x, 2, 1e-4f);
    EXPECT_NEAR(hub.direction.z, 25, 1e-4f);
    EXPECT_TRUE(w.on("/Canvas/Crosshair"));
    EXPECT_TRUE(w.on("/Canvas/EnemyHealth"));
    EXPECT_TRUE(w.at("/Audio/Locked").getComponent<engine::AudioSource>()->isPlaying());
}

// Both stand about 20.6 units away, 5 to the side and 20 ahead, so only their order can decide. A
// search that replaced its choice only for a strictly smaller distance would keep the first and
// fail here.
TEST(AutoAim, OfTwoAtTheSameDistanceTheLaterInTheListWins) {
    World w;
    enemy(w, {-5, 0, -30});
    enemy(w, {5, 0, -30});
    refresh(w);
    EXPECT_TRUE(w.hub().aiming);
    EXPECT_NEAR(w.hub().direction.x, 5, 1e-4f);
}

// The nearest enemy is chosen before the view is tested, and a failed view test does not move on
// to the next one, here 20 units away and in plain view.
TEST(AutoAim, ANearestEnemyBehindTheCameraMeansNoLockEvenWithAnotherOnScreen) {
    World w;
    enemy(w, {0, 0, -65});  // 15 from the jet ski, 5 behind its camera
    enemy(w, {0, 0, -30});
    refresh(w);
    EXPECT_FALSE(w.hub().aiming);
    EXPECT_NEAR(w.hub().direction.z, 10, 1e-4f) << "10 units straight ahead";
    EXPECT_NEAR(w.hub().direction.x, 0, 1e-4f);
    EXPECT_FALSE(w.on("/Canvas/EnemyHealth"));
}

// The position is in viewport fractions, with 0.5, 0.5 the middle of the view.
struct ViewCase {
    float x, y;
    bool locks;
};

class ViewWindow : public ::testing::TestWithParam<ViewCase> {};

// The cases put the window at 0.1 to 0.9 across and 0.2 to 0.8 up, so the margin is wider at top
// and bottom than at the sides.
TEST_P(ViewWindow, LocksOnlyWellInsideTheView) {
    World w;
    // The third value is the depth from the camera. It is the same in every case, leaving the
    // place in the view to decide the lock.
    Vec3 p = camera(w).viewportToWorldPoint({GetParam().x, GetParam().y, 30});
    enemy(w, p);
    refresh(w);
    EXPECT_EQ(w.hub().aiming, GetParam().locks) << "viewport " << camera(w).worldToViewportPoint(p).x << ", "
                                                << camera(w).worldToViewportPoint(p).y;
}

// A point placed at a viewport position comes back from the camera within a few
// millionths of it, so the cases straddle each edge by a twentieth of a percent.
INSTANTIATE_TEST_SUITE_P(Edges, ViewWindow,
                         ::testing::Values(ViewCase{0.05f, 0.5f, false}, ViewCase{0.0995f, 0.5f, false},
                                           ViewCase{0.1005f, 0.5f, true}, ViewCase{0.8995f, 0.5f, true},
                                           ViewCase{0.9005f, 0.5f, false}, ViewCase{0.5f, 0.1995f, false},
                                           ViewCase{0.5f, 0.2005f, true}, ViewCase{0.5f, 0.7995f, true},
                                           ViewCase{0.5f, 0.8005f, false}, ViewCase{0.5f, 0.5f, true}));

struct RangeCase {
    bool flying;
    float distance;
    bool locks;
};

// The limits themselves still lock, at 60 and at 100. The 60.5 case appears for both vehicles to
// show that the longer reach comes from flying alone.
class Range : public ::testing::TestWithParam<RangeCase> {};

TEST_P(Range, IsSixtyOnTheWaterAndAHundredInTheAir) {
    World w;
    if (GetParam().flying) {
        w.pastCooldown();
        w.hub().ChangeControllerVehicle(1);
        w.frame();
    }
    // Read after the switch, because the aircraft is a different object from the jet ski and the
    // range counts from whichever is being controlled.
    Vec3 from = w.hub().currentController->transform.position();
    enemy(w, from + Vec3{0, 0, GetParam().distance});
    refresh(w);
    // Without a lock the aim falls back to 10 units ahead, so the length printed for such a case
    // is not the enemy's distance.
    EXPECT_EQ(w.hub().aiming, GetParam().locks) << "at " << w.hub().direction.length();
}

INSTANTIATE_TEST_SUITE_P(Distances, Range,
                         ::testing::Values(RangeCase{false, 60, true}, RangeCase{false, 60.5f, false},
                                           RangeCase{true, 100, true}, RangeCase{true, 100.5f, false},
                                           RangeCase{true, 60.5f, true}));

TEST(AutoAim, AHeldLockPlaysTheLockSoundOnlyOnce) {
    World w;
    engine::GameObject& target = enemy(w, {0, 0, -30});
    refresh(w);
    auto* locked = w.at("/Audio/Locked").getComponent<engine::AudioSource>();
    ASSERT_TRUE(locked->isPlaying());
    w.run(0.5);
    EXPECT_TRUE(w.hub().aiming);
    EXPECT_GT(locked->time(), 0.45) << "not restarted while the lock holds";
    // One frame with the target dead is enough to drop the lock. No refresh is needed in either
    // direction: the health is looked at again each frame, and a dead enemy stays known to the
    // hub.
    target.getComponent<Health>()->isDead = true;
    w.frame();
    EXPECT_FALSE(w.hub().aiming);
    target.getComponent<Health>()->isDead = false;
    w.frame();
    EXPECT_TRUE(w.hub().aiming);
    EXPECT_LT(locked->time(), 0.05) << "a new lock plays it again";
}

TEST(AutoAim, TheCrosshairReachesTheTargetWithinAFewFrames) {
    World w;
    enemy(w, {6, 0, -30});
    refresh(w);
    // The crosshair aims 3 units above the enemy's origin, which is at height 0.
    Vec3 goal = camera(w).worldToScreenPoint(Vec3{6, 3, -30});
    w.run(0.04);
    engine::Vec2 half = crosshairPos(w);
    // After the first 0.04 seconds it must still be more than a pixel off, which rules out a jump;
    // 0.1 seconds later it must have arrived.
    EXPECT_GT(std::fabs(half.x - goal.x) + std::fabs(half.y - goal.y), 1) << "still on its way";
    w.run(0.1);
    EXPECT_NEAR(crosshairPos(w).x, goal.x, 0.01f);
    EXPECT_NEAR(crosshairPos(w).y, goal.y, 0.01f);
}

// Once over its target the crosshair stays on it frame by frame as the target moves,
// instead of gliding to where it was.
TEST(AutoAim, TheCrosshairKeepsToAMovingTarget) {
    World w;
    engine::GameObject& a = enemy(w, {6, 0, -30});
    refresh(w);
    // Long enough for the first glide to finish, since the crosshair only sticks to a target it
    // has already reached.
    w.run(0.3);
    a.transform.setPosition({-6, 0, -30});
    w.frame();
    w.frame();
    // Projected after the frames have run, so the goal uses the camera as it stands now. The enemy
    // moved 12 units sideways but is as far from the jet ski as before, so the lock holds.
    Vec3 goal = camera(w).worldToScreenPoint(Vec3{-6, 3, -30});
    EXPECT_NEAR(crosshairPos(w).x, goal.x, 1.0f);
    EXPECT_NEAR(crosshairPos(w).y, goal.y, 1.0f);
}

TEST(AutoAim, OnARescueLevelTheEnemyBarStaysHiddenWhileLocked) {
    World w(1);
    enemy(w, {0, 0, -30});
    refresh(w);
    // The lock itself works as on other levels; only the bar is held back.
    EXPECT_TRUE(w.hub().aiming);
    EXPECT_FALSE(w.on("/Canvas/EnemyHealth"));
}

TEST(AutoAim, WithEveryEnemyDeadTheAimPointsAheadAndTheCrosshairRestsStillShown) {
    World w;
    engine::GameObject& a = enemy(w, {0, 0, -30});
    refresh(w);
    w.run(0.5);
    ASSERT_TRUE(w.hub().aiming);
    a.getComponent<Health>()->isDead = true;
    w.run(0.5);
    EXPECT_FALSE(w.hub().aiming);
    // The locked aim was 20 units long here, so 10 shows that it was replaced and not left over
    // from the dead target.
    EXPECT_NEAR(w.hub().direction.z, 10, 1e-4f);
    EXPECT_TRUE(w.on("/Canvas/Crosshair")) << "dropping the lock parks the crosshair, it does not hide it";
    EXPECT_FLOAT_EQ(crosshairPos(w).x, 640);
    EXPECT_FLOAT_EQ(crosshairPos(w).y, 480);
}

TEST(AutoAim, UnlockedInTheAirTheCrosshairSitsTenUnitsAheadOfTheAircraft) {
    World w;
    w.pastCooldown();
    w.hub().ChangeControllerVehicle(1);
    w.frame();
    engine::Transform& t = w.aircraft().transform;
    // In the air the resting place is not a fixed screen position as on the jet ski: it is
    // projected from the aircraft's nose and moves with it.
    Vec3 ahead = camera(w, "/AirCam").worldToScreenPoint(t.position() + t.forward() * 10);
    EXPECT_NEAR(crosshairPos(w).x, ahead.x, 0.01f);
    EXPECT_NEAR(crosshairPos(w).y, ahead.y, 0.01f);
}

TEST(AutoAim, SwitchedOffItLeavesTheAimAsItWas) {
    World w;
    engine::GameObject& a = enemy(w, {0, 0, -30});
    refresh(w);
    ASSERT_TRUE(w.hub().aiming);
    w.hub().enableAutoAim = false;
    a.getComponent<Health>()->isDead = true;
    w.run(0.2);
    EXPECT_TRUE(w.hub().aiming);
    // Still the 20 units from -50 to -30, though the target is dead. Had the aim run, the lock
    // would be gone and this would be 10.
    EXPECT_NEAR(w.hub().direction.z, 20, 1e-4f);
}

}  // namespace
