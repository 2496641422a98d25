// The jet ski on the water: throttle and top speed, steering at rest and at speed, the
// gear lever (mirrored steering, stop on shifting into forward, coasting and backing up),
// the obstacle box, brakes, engine pitch, the model's rocking and banking, leaving the
// water, and the message about missing controls.
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/slider.h"
#include "engine/render/particle_effect.h"
#include "game/vehicles/ship_controller.h"
#include "game/vehicles/ship_motion.h"
#include "player_world.h"

namespace {

using engine::Vec3;
using player_test::World;
using player_test::yawOf;

ShipController& craft(World& w) { return *w.jetSki().getComponent<ShipController>(); }
engine::Slider& gear(World& w) { return *w.at("/Canvas/Controls/JetSki/Gear").getComponent<engine::Slider>(); }
float along(World& w) { return w.jetSki().transform.position().z; }

// Degrees turned over `seconds`, the short way round.
float turned(World& w, double seconds) {
    float before = yawOf(w.jetSki());
    w.run(seconds);
    return engine::deltaAngle(before, yawOf(w.jetSki()));
}

void solidBox(World& w, Vec3 at, Vec3 size) {
    engine::GameObject& g = w.e->createObject("Obstacle");
    g.transform.setPosition(at);
    g.addComponent<engine::BoxCollider>().setSize(size);
}

TEST(JetSki, StartsAtTheSpawnPointAndReachesTopSpeedInOneSecondOfThrottle) {
    World w;
    EXPECT_NEAR(along(w), -50, 1e-4f);
    w.axis("Forward", 1);
    w.run(1.0);
    EXPECT_NEAR(craft(w).mTargetSpeed, 1, 0.02f);
    EXPECT_GT(craft(w).speed(), 0.75f) << "the speed follows the target";
    w.run(2.0);
    float before = along(w);
    w.run(1.0);
    EXPECT_NEAR(along(w) - before, 7, 0.05f) << "7 units a second at full speed";
    EXPECT_NEAR(w.jetSki().transform.position().x, 0, 1e-3f);
}

struct SteerCase {
    bool throttle;
    float steering;     // where the steering settles with "Right" held
    float degreesPerS;  // the turn that gives
};

class Steering : public ::testing::TestWithParam<SteerCase> {};

TEST_P(Steering, SettlesLowAtRestAndAtFullLockAtSpeed) {
    World w;
    if (GetParam().throttle) w.axis("Forward", 1);
    w.axis("Right", 1);
    w.run(5);
    EXPECT_NEAR(craft(w).steering(), GetParam().steering, 0.01f);
    EXPECT_NEAR(turned(w, 1), GetParam().degreesPerS, 0.7f);
    EXPECT_FLOAT_EQ(w.jetSki().getComponent<engine::Animator>()->getFloat("Right"), 1);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Steering, ::testing::Values(SteerCase{false, 0.2f, 12}, SteerCase{true, 1, 60}));

TEST(JetSki, RightWinsWhenBothSidesAreHeldAndLeftTurnsTheOtherWay) {
    World w;
    w.axis("Left", 1);
    EXPECT_LT(turned(w, 1), -1);
    w.axis("Right", 1);
    w.run(1);
    EXPECT_EQ(craft(w).mInput.x, 1);
    EXPECT_FLOAT_EQ(w.jetSki().getComponent<engine::Animator>()->getFloat("Left"), 0);
}

TEST(JetSki, OnTheReverseSideOfTheLeverSteeringIsMirrored) {
    World w;
    gear(w).SetValue(0);
    w.axis("Right", 1);
    EXPECT_LT(turned(w, 1), -1) << "right turns the bow left";
    EXPECT_FALSE(craft(w).forward);
}

TEST(JetSki, ShiftingIntoForwardStopsTheCraftAtOnce) {
    World w;
    w.axis("Forward", 1);
    w.run(2);
    ASSERT_GT(craft(w).speed(), 0.9f);
    gear(w).setValueAndNotify(1);
    EXPECT_EQ(craft(w).speed(), 0);
    EXPECT_EQ(craft(w).mTargetSpeed, 0);
}

TEST(JetSki, OffTheForwardGearItCoastsThenBacksUpSlowlyAndStopsCoastingForGood) {
    World w;
    w.axis("Forward", 1);
    w.run(2);
    w.axis("Forward", 0);
    gear(w).SetValue(0);
    float z0 = along(w);
    float s0 = craft(w).speed();
    w.run(0.5);
    EXPECT_GT(along(w) - z0, 0.5f) << "coasting";
    EXPECT_LT(craft(w).speed(), s0) << "and slowing";
    w.axis("Forward", 1);
    w.frame();
    float z1 = along(w);
    w.run(1);
    EXPECT_NEAR(along(w) - z1, -1.4f, 0.05f) << "a fifth of top speed, backwards";
    EXPECT_FALSE(craft(w).continueForward);
    w.axis("Forward", 0);
    w.frame();
    float z2 = along(w);
    w.run(0.5);
    EXPECT_FLOAT_EQ(along(w), z2) << "no more coasting until the lever is back at 1";
    gear(w).SetValue(1);
    EXPECT_TRUE(craft(w).continueForward);
}

TEST(JetSki, BackingUpStopsWhenSomethingIsBehind) {
    World w;
    solidBox(w, {0, 4, -58}, {4, 4, 2});
    gear(w).SetValue(0);
    w.axis("Forward", 1);
    w.frame();
    float z = along(w);
    w.run(1);
    EXPECT_FLOAT_EQ(along(w), z);
}

TEST(JetSki, AnObstacleAheadBringsTheSpeedDownWithTheThrottleHeldButSteeringStillTurns) {
    World w;
    w.axis("Forward", 1);
    w.run(1.5);
    ASSERT_GT(craft(w).speed(), 0.5f);
    solidBox(w, {0, 1, along(w) + 6}, {6, 3, 1});
    w.run(1.0);
    EXPECT_LT(craft(w).speed(), 0.01f);
    EXPECT_EQ(craft(w).mTargetSpeed, 0);
    w.axis("Right", 1);
    EXPECT_GT(turned(w, 0.5), 1);
}

TEST(JetSki, BrakesCutTheThrottleAndBleedTheSpeed) {
    World w;
    w.axis("Forward", 1);
    w.run(2);
    craft(w).Brakes(true);
    w.run(2.5);
    EXPECT_EQ(craft(w).mInput.y, 0);
    EXPECT_LT(craft(w).mTargetSpeed, 0.01f);
    EXPECT_LT(craft(w).speed(), 0.02f);
}

TEST(JetSki, EnginePitchRunsFromHalfAtRestToOneAtTopSpeed) {
    World w;
    auto* sound = w.jetSki().getComponent<engine::AudioSource>();
    w.frame();
    EXPECT_FLOAT_EQ(sound->pitch, 0.5f);
    w.axis("Forward", 1);
    w.run(4);
    EXPECT_NEAR(sound->pitch, 1, 0.01f);
}

TEST(JetSki, TheModelBanksIntoTurnsAndRocksHarderAtSpeed) {
    World w;
    w.axis("Right", 1);
    w.run(1);
    float bank = w.at("/Player/JetSki/Bob/Tilt").transform.localEulerAngles().z;
    EXPECT_NEAR(bank, craft(w).steering() * 12, 0.01f);
    float calm = 0, rough = 0;
    for (int i = 0; i < 240; ++i) {
        w.frame();
        calm = std::max(calm, std::fabs(engine::deltaAngle(0, w.at("/Player/JetSki/Bob").transform.localEulerAngles().z)));
    }
    w.axis("Right", 0);
    w.axis("Forward", 1);
    w.run(2);
    for (int i = 0; i < 240; ++i) {
        w.frame();
        rough = std::max(rough, std::fabs(engine::deltaAngle(0, w.at("/Player/JetSki/Bob").transform.localEulerAngles().z)));
    }
    EXPECT_LE(calm, 1.5f);
    EXPECT_GT(rough, 1.6f);
    EXPECT_LE(rough, 3.0f);
}

TEST(JetSki, OutOfTheAirOverTheWaterItTakesAwayTheJetSkiButton) {
    World w;
    w.run(0.1);  // the physics world sees it low over the bay
    w.at("/Canvas/Controls/Aircraft/ChangeToJetski").setActive(true);
    w.jetSki().transform.setPosition({3, 0, -2});  // by the shore, still in the water
    w.run(0.1);
    EXPECT_FALSE(w.on("/Canvas/Controls/Aircraft/ChangeToJetski"));
    EXPECT_FALSE(w.on("/Player/Transformer"));
    EXPECT_EQ(w.hub().currentController.get(), &w.jetSki());
}

TEST(JetSki, LeavingTheWaterTurnsItIntoTheRobot) {
    World w;
    w.pastCooldown();
    w.jetSki().transform.setPosition({3, 0, 12});  // up on the shore
    w.run(0.1);
    EXPECT_TRUE(w.on("/Player/Transformer"));
    EXPECT_TRUE(w.hub().transformedToRobotSide());
    w.untilTransformed();
    EXPECT_EQ(w.hub().currentController.get(), &w.robot());
    EXPECT_NEAR(w.robot().transform.position().x, 3, 0.05f);
}

TEST(JetSki, MissingControlsAreNamedInOneLine) {
    bayguard::registerAllTypes();
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    e->log().setKeep(true);
    e->switchScene(engine::buildScene(*e, nlohmann::json::parse(R"({"format": "bayguard-scene/1", "name": "bare",
        "objects": [{"name": "Boat", "components": [{"type": "ShipController", "controlledByInput": true}]}]})"),
                                      "bare.json"));
    for (int i = 0; i < 30; ++i) e->frame(1.0 / 60);
    int lines = 0, errors = 0;
    for (const auto& l : e->log().lines()) {
        lines += l.find("ShipController on /Boat: missing Throttle, button, slider, BoatEngine, gear, raycastPoints[1] "
                        "and [2]; the craft runs without them") != std::string::npos;
        errors += l.find("ShipController") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(errors, 1) << "and nothing else goes wrong each frame";
}

}  // namespace

namespace {

struct MaskCase {
    const char* value;
    const char* error;  // "" when the scene loads
    std::uint32_t mask;
};

class ObstacleMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ObstacleMask, IsAListOfLayerNamesOrABitMask) {
    bayguard::registerAllTypes();
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    std::string doc = std::string(R"({"format": "bayguard-scene/1", "name": "mask", "objects": [{"name": "Boat",
        "components": [{"type": "ShipController", "raycastMask": )") + GetParam().value + "}]}]}";
    if (*GetParam().error) {
        try {
            (void)engine::buildScene(*e, nlohmann::json::parse(doc), "mask.json");
            FAIL() << "loaded";
        } catch (const engine::DataError& err) {
            EXPECT_STREQ(err.what(), GetParam().error);
        }
        return;
    }
    auto scene = engine::buildScene(*e, nlohmann::json::parse(doc), "mask.json");
    EXPECT_EQ(scene->find("/Boat")->getComponent<ShipController>()->raycastMask.value, GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ObstacleMask,
    ::testing::Values(MaskCase{R"(["Default", "Water"])", "", 1u | 1u << 4}, MaskCase{"[]", "", 0},
                      MaskCase{"6", "", 6},
                      MaskCase{R"(["Default", "Lava"])",
                               "mask.json: /objects/0/components/0/raycastMask/1: no layer named \"Lava\"", 0},
                      MaskCase{"[3]", "mask.json: /objects/0/components/0/raycastMask/0: expected a layer name, got an integer", 0},
                      MaskCase{R"("Default")",
                               "mask.json: /objects/0/components/0/raycastMask: expected a list of layer names or a bit mask, "
                               "got a string",
                               0},
                      MaskCase{"-1", "mask.json: /objects/0/components/0/raycastMask: a layer mask is 32 bits, got -1", 0}));

}  // namespace

namespace {

// S on the keyboard puts the lever to R and backs up while held, as the lever and the
// pedal do on screen; W then puts the lever back to F and drives ahead.
TEST(JetSkiKeys, SBacksUpAndWPutsTheLeverBack) {
    World w;
    const float start = along(w);
    w.holdKey(engine::Key::S, true);
    w.run(1.0);
    EXPECT_EQ(gear(w).value(), 0) << "the lever shows R";
    EXPECT_NEAR(along(w) - start, -1.4f, 0.1f) << "backing up at a fifth of top speed";
    w.holdKey(engine::Key::S, false);
    w.run(0.2);
    const float stopped = along(w);
    w.run(0.3);
    EXPECT_NEAR(along(w), stopped, 1e-3f) << "letting go of S stops the backing up";
    w.holdKey(engine::Key::W, true);
    w.run(1.0);
    EXPECT_EQ(gear(w).value(), 1) << "W puts the lever back to F";
    EXPECT_GT(along(w), stopped + 1);
}

// A wall ahead: the craft stops close to it, then turns on the spot at its full rate to
// turn away, instead of creeping round at a tenth of it.
TEST(JetSkiKeys, BlockedByAWallItTurnsAwayOnTheSpot) {
    World w;
    solidBox(w, {0, 1, along(w) + 5}, {20, 3, 1});
    w.axis("Forward", 1);
    w.run(2.0);
    EXPECT_LT(craft(w).speed(), 0.01f);
    w.axis("Right", 1);
    EXPECT_GT(turned(w, 1.0), 30) << "well past the 12 degrees a second of a craft at rest";
    w.run(1.5);
    EXPECT_GT(craft(w).speed(), 0.3f) << "turned away, it drives on";
}

// Stopped at a wall and left alone for a while (every control let go), the craft still
// knows the wall is there the moment a control is touched again: steering alone turns it
// on the spot at the blocked rate, and the throttle alone does not push it into the wall.
struct RestCase {
    const char* control;
    float minTurn;   // degrees over the second the control is held
    float maxSpeed;  // at the end of it
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << "holding " << c.control; }

class RestingAtAWall : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestingAtAWall, TheFirstControlTouchedMeetsTheWall) {
    World w;
    solidBox(w, {0, 1, along(w) + 5}, {20, 3, 1});
    w.axis("Forward", 1);
    w.run(2.0);
    w.axis("Forward", 0);
    w.run(2.0);
    ASSERT_EQ(craft(w).speed(), 0);
    ASSERT_EQ(craft(w).mTargetSpeed, 0);
    const float z = along(w);
    w.axis(GetParam().control, 1);
    EXPECT_GE(std::fabs(turned(w, 1.0)), GetParam().minTurn);
    EXPECT_LE(craft(w).speed(), GetParam().maxSpeed);
    if (GetParam().maxSpeed == 0) {
        EXPECT_FLOAT_EQ(along(w), z) << "not one step into the wall";
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, RestingAtAWall,
                         ::testing::Values(RestCase{"Right", 30, 0.01f},  // a free craft at rest turns 12
                                           RestCase{"Forward", 0, 0}));

// The wake shows behind the craft at speed and goes at rest; a hard turn throws spray
// off the outer side.
TEST(JetSkiKeys, AWakeAtSpeedAndSprayInHardTurns) {
    World w;
    auto fx = [&w](const char* name) {
        engine::GameObject& o = w.e->createObject(name, &w.jetSki());
        auto& p = o.addComponent<engine::ParticleEffect>();
        p.looping = true;
        return &p;
    };
    auto& wake = w.jetSki().addComponent<ShipWake>();
    wake.control = &craft(w);
    wake.wake = fx("Wake");
    wake.leftSpray = fx("Left");
    wake.rightSpray = fx("Right");
    w.run(0.2);
    EXPECT_FALSE(wake.wake->isPlaying()) << "no wake at rest";
    w.axis("Forward", 1);
    w.run(1.5);
    EXPECT_TRUE(wake.wake->isPlaying());
    EXPECT_FALSE(wake.leftSpray->isPlaying());
    w.axis("Right", 1);
    w.run(0.6);
    EXPECT_TRUE(wake.leftSpray->isPlaying()) << "turning right throws water up on the left";
    EXPECT_FALSE(wake.rightSpray->isPlaying());
    w.axis("Right", 0);
    w.axis("Forward", 0);
    w.run(4);
    EXPECT_FALSE(wake.wake->isPlaying());
}

}  // namespace

namespace {

// A wall met at a slant with the throttle held: with a slide speed the craft turns along
// the wall and slides on; without one, or head-on, it stops in front of it.
TEST(JetSkiKeys, ItSlidesAlongAWallMetAtASlant) {
    struct Case {
        const char* what;
        float slide;
        float wallYaw;
        bool slides;
    };
    for (const Case c : {Case{"slant, sliding", 0.4f, -30, true}, Case{"slant, no slide", 0, -30, false},
                         Case{"head-on", 0.4f, 90, false}}) {
        SCOPED_TRACE(c.what);
        World w;
        craft(w).slideSpeed = c.slide;
        engine::GameObject& wall = w.e->createObject("Wall");
        wall.transform.setPosition({0, 1, along(w) + 12});
        wall.transform.setEulerAngles({0, c.wallYaw, 0});
        wall.addComponent<engine::BoxCollider>().setSize({1, 3, 60});
        w.axis("Forward", 1);
        w.run(3.0);
        const Vec3 before = w.jetSki().transform.position();
        w.run(2.0);
        const float moved = engine::distance(w.jetSki().transform.position(), before);
        if (c.slides) {
            EXPECT_GT(moved, 2) << "it keeps going along the wall";
            EXPECT_NEAR(engine::deltaAngle(yawOf(w.jetSki()), c.wallYaw), 0, 12) << "turned along the wall";
        } else {
            EXPECT_LT(moved, 0.2f);
        }
    }
}

}  // namespace
