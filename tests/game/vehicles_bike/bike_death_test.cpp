// The rider's death on the package's motorbike: found by Health below the player, it
// disables the bike, raises the crash flag and loses the level once; without a level
// controller it says so and makes none.
#include "bike_world.h"
#include "engine/physics/wheel_collider.h"
#include "engine/store/store.h"
#include "game/player/health.h"
#include "game/vehicles/bike_killable.h"

namespace {

// The smallest scene in which a death can happen: Health sits on the player and the bike is its
// child, so the damage has to find its way down the hierarchy. There is no LevelManager, and
// gravity is off so the bike cannot fall during the test.
const char* kNoLevel = R"([
  { "name": "Player", "components": [ { "type": "Health", "startingHealth": 50 } ], "children": [
    { "name": "Bike", "position": [0, 0.9, 0],
      "components": [ { "type": "RigidBody", "useGravity": false },
                      { "type": "KillableMotorbike", "frontWheel": "./Front", "rearWheel": "./Rear" } ],
      "children": [
        { "name": "Front", "position": [0, -0.3, 0.75], "components": [ { "type": "WheelCollider" } ] },
        { "name": "Rear", "position": [0, -0.3, -0.75], "components": [ { "type": "WheelCollider" } ] } ] } ] } ])";

class BikeDeath : public BikeWorld {
protected:
    KillableMotorbike& bike() { return component<KillableMotorbike>("/Player/Bike"); }
    Health& health() { return component<Health>("/Player"); }
};

TEST_F(BikeDeath, TheBikeAnswersTheGameAsAKillableMotorbike) {
    scene(kNoLevel);
    frames(1);
    engine::Motorbike* found = object("/Player").getComponentInChildren<engine::Motorbike>();
    ASSERT_EQ(found, &bike()) << "what the tutorial looks for below its player";
    // The cast goes sideways from Motorbike to IKillable, which works only because the object
    // behind the pointer is of a class that derives from both.
    EXPECT_NE(dynamic_cast<IKillable*>(found), nullptr);
    found->HandBrake(true);
    EXPECT_TRUE(bike().handBrake);
    found->HandBrake(false);
    EXPECT_FALSE(bike().handBrake);
}

TEST_F(BikeDeath, WithoutALevelControllerItLosesSaysSoAndMakesNone) {
    scene(kNoLevel);
    frames(2);
    // 49 of the 50 points leaves 1, so the bike must still be running; the next single point
    // brings the health to exactly 0 and kills.
    health().TakeDamage(49);
    EXPECT_TRUE(bike().enabled());
    health().TakeDamage(1);
    EXPECT_TRUE(health().isDead);
    EXPECT_FALSE(bike().enabled());
    EXPECT_TRUE(bike().crash);
    EXPECT_TRUE(bike().dead());
    EXPECT_TRUE(GameManager::Instance().lost());
    EXPECT_EQ(count("bike: /Player/Bike died with no level controller in the scene"), 1);
    EXPECT_EQ(e->findObjectOfType<LevelManager>(true), nullptr);
    // Time passes after the death so that the brake torque is seen to hold on a component that is
    // already disabled.
    run(0.5);
    EXPECT_EQ(component<engine::WheelCollider>("/Player/Bike/Rear").brakeTorque, bike().handBrakeTorque)
        << "the disabled bike holds its brakes";
}

TEST_F(BikeDeath, ABikeThatCrashedByTippingStillDies) {
    scene(kNoLevel);
    frames(1);
    // The crash flag is set before the death, so Die must not take that flag as a sign that it has
    // already run.
    bike().crash = true;
    bike().Die();
    EXPECT_FALSE(bike().enabled());
    EXPECT_TRUE(GameManager::Instance().lost());
    EXPECT_EQ(count("motorbike: /Player/Bike died"), 1);
}

TEST_F(BikeDeath, InALevelTheDeathLosesItExactlyOnce) {
    sceneFile("bike_level.json");
    frames(1);
    LevelManager* lm = e->findObjectOfType<LevelManager>();
    ASSERT_NE(lm, nullptr);
    lm->HideInstruction();
    frames(5);
    // The waits below count on game time running at full speed, so the test stops here if the
    // clock is still held after the instruction is hidden.
    ASSERT_EQ(e->timeScale(), 1.0);
    health().TakeDamage(100);
    EXPECT_FALSE(bike().enabled());
    EXPECT_TRUE(bike().crash);
    EXPECT_TRUE(GameManager::Instance().lost());
    // A button bound to the death and a second killer in the same moment count for nothing more.
    bike().Die();
    // Together with the direct Die call above, this makes three attempts at one death; the counts
    // of one further down prove that the later two add nothing.
    health().TakeDamage(100);
    EXPECT_FALSE(object("/Audio/Music").activeSelf()) << "the check stopped the music at once";
    // The panel is due two seconds after the death: still hidden at 1.9 s, shown by 2.1 s. The two
    // checks bracket the delay without depending on the exact frame.
    run(1.9);
    EXPECT_FALSE(object("/Canvas/LevelFailed").activeSelf());
    run(0.2);
    EXPECT_TRUE(object("/Canvas/LevelFailed").activeSelf());
    EXPECT_EQ(count("analytics: GameFailed_1"), 1);
    EXPECT_EQ(count("analytics: GameCompleted_"), 0);
    EXPECT_EQ(count("motorbike: /Player/Bike died"), 1);
    EXPECT_EQ(count("no level controller"), 0);
    // The game clock is stopped once the failed panel is up, and the lost level has paid no coins.
    EXPECT_EQ(e->timeScale(), 0.0);
    EXPECT_EQ(e->store().getInt("coins", 0), 0);
}

}  // namespace
