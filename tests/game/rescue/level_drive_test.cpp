// The rescue levels of the real level scene played by a scripted good driver with the
// player's inputs only: one civilian at a time, and every rescue level won.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/input/replay.h"
#include "engine/nav/navigation.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "engine/store/store.h"
#include "game/player/patrol.h"
#include "game/progress/tutorial_progress.h"
#include "game/level/level_manager.h"
#include "game/player/character.h"
#include "game/progress/game_manager.h"
#include "game/rescue/rider_controller.h"
#include "game/rescue/victim_triggers.h"
#include "good_driver.h"
#include "../game_process.h"

namespace {

using rescue_test::GoodDriver;

class LevelDrive : public ::testing::Test {
protected:
    void TearDown() override {
        e.reset();
        game_test::forgetGameState();
    }
    // The level as the front end starts it; the driver closes the instruction panel.
    void start(int level) {
        e = game_test::freshGame();
        e->store().setInt(tutorial_progress::kTutorialDone, 1);  // a player past the tutorial
        // No enemy walks in a rescue level: baking the navigation mesh each time only costs time.
        engine::Navigation::of(*e).setWalkableLayers(0);
        GameManager::Instance().CurrentLevel = level;
        GameManager::Instance().SessionStatus = 1;
        auto& scenes = engine::SceneManager::of(*e);
        scenes.loadNow(*scenes.list().indexOf("GamePlay"));
        e->frame(GoodDriver::kFrame);
        here = "/Levels/L" + std::to_string(level);
        driver = std::make_unique<GoodDriver>(*e, 1);
        // Level 1 opens with its cutscene, which then shows the instruction panel.
        for (int i = 0; i < 60 * 30 && (find("/Cutscene")->activeSelf() || !find("/Canvas/Instruction")->activeSelf()); ++i)
            driver->step();
        driver->click("/Canvas/Instruction/Close");
        driver->wait(0.7);
    }
    [[nodiscard]] engine::GameObject* find(const std::string& path) const { return e->scene()->find(path); }
    [[nodiscard]] RiderController& rider() const { return *find(here + "/Rescue")->getComponent<RiderController>(); }
    [[nodiscard]] engine::Vec3 civilian(int id) const {
        return find(here + "/Civilians/Civ" + std::to_string(id))->transform.position();
    }
    // A civilian waits on a roof (reached by air) rather than on the water.
    [[nodiscard]] bool onARoof() const {
        for (std::size_t id = 1; id <= rider().victim.size(); ++id)
            if (waiting(static_cast<int>(id)) && civilian(static_cast<int>(id)).y > 1.0f) return true;
        return false;
    }
    [[nodiscard]] bool waiting(int id) const {
        engine::GameObject* c = find(here + "/Civilians/Civ" + std::to_string(id));
        return c && c->activeSelf();
    }
    [[nodiscard]] int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : e->log().lines()) n += l.ends_with("] " + line) ? 1 : 0;
        return n;
    }
    [[nodiscard]] Character& hub() const { return *find("/Player")->getComponent<Character>(); }
    [[nodiscard]] engine::GameObject* live() const { return hub().currentController.get(); }
    [[nodiscard]] bool on(const std::string& path) const { return find(path)->activeSelf(); }
    [[nodiscard]] bool won() const { return find("/Canvas/LevelComplete")->activeSelf() || find("/Canvas/FinalComplete")->activeSelf(); }

    // Drives to a civilian and waits out the boarding shot.
    bool pickUp(int id) {
        if (!driver->drive(driver->route(civilian(id)), [this] { return !driver->controlsShown(); }, 90)) return false;
        driver->wait(RiderController::kBoardingSeconds + 0.2);
        return rider().carrying() && driver->controlsShown();
    }
    // Drives to the camp and waits out the drop shot and the thanks.
    bool deliver() {
        engine::Vec3 camp = find("/Camp")->transform.position();
        if (!driver->drive(driver->route(camp), [this] { return !driver->controlsShown(); }, 90)) return false;
        driver->wait(RiderController::kDropDelaySeconds + RiderController::kThanksSeconds + 0.2);
        return !rider().carrying();
    }

    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<GoodDriver> driver;
    std::string here;
};

TEST_F(LevelDrive, StoppingAtASecondCivilianWhileCarryingDoesNotBoardThem) {
    start(2);
    ASSERT_TRUE(pickUp(1));
    EXPECT_EQ(rider().currentPlayer, 1);
    // Come to rest beside civilian 2 with civilian 1 on board.
    const engine::Vec3 second = civilian(2);
    bool atRest = driver->drive(driver->route(second), [&] {
        engine::Vec3 d = driver->ski().transform.position() - second;
        return driver->craft().speed() <= rescue::kRestSpeed && std::fabs(d.x) < 3 && std::fabs(d.z) < 6;
    }, 90);
    ASSERT_TRUE(atRest) << "the driver did not stop beside civilian 2";
    driver->wait(1.0);
    EXPECT_EQ(count("pick"), 1) << "civilian 2 must not board";
    EXPECT_EQ(count("civilian 2 waits: civilian 1 is on board"), 1);
    EXPECT_TRUE(waiting(2));
    EXPECT_TRUE(driver->controlsShown()) << "no cut-scene for a refused boarding";
    EXPECT_EQ(find("/Canvas/HUD/Banner/Text")->getComponent<engine::Text>()->text, RiderController::kCampFirstBanner);

    ASSERT_TRUE(deliver());
    EXPECT_EQ(LevelManager::Instance()->Objectives, 1);
    ASSERT_TRUE(pickUp(2));
    ASSERT_TRUE(deliver());
    EXPECT_EQ(LevelManager::Instance()->Objectives, 0);
    EXPECT_EQ(GameManager::Instance().victimCounter(), 2);
    driver->wait(2.2);
    EXPECT_TRUE(won());
    EXPECT_EQ(count("analytics: GameCompleted_2"), 1);
}

// A level that started with the jet ski inside a civilian's trigger would board them before
// the player touched anything.
TEST_F(LevelDrive, NoLevelStartsInsideACiviliansTrigger) {
    start(1);
    const int levels = static_cast<int>(LevelManager::Instance()->Levels.size());
    ASSERT_GE(levels, 2);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        TearDown();
        start(level);
        if (!find(here + "/Rescue")) continue;
        driver->wait(0.5);
        EXPECT_EQ(count("pick"), 0);
        const engine::Vec3 ski = driver->ski().transform.position();
        for (auto& v : rider().victim) {
            const auto* box = v->getComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            const engine::Vec3 d = ski - v->transform.position();
            EXPECT_FALSE(std::fabs(d.x) < box->size().x / 2 + 1.5f && std::fabs(d.z) < box->size().z / 2 + 1.5f)
                << v->name << " at " << v->transform.position().x << ", " << v->transform.position().z;
        }
    }
}

// Every rescue level, civilians taken nearest first; the note is the time a good driver needs.
TEST_F(LevelDrive, AGoodDriverWinsEveryRescueLevel) {
    e = game_test::freshGame();
    e->store().setInt(tutorial_progress::kTutorialDone, 1);
    auto& scenes = engine::SceneManager::of(*e);
    GameManager::Instance().CurrentLevel = 1;
    GameManager::Instance().SessionStatus = 1;
    scenes.loadNow(*scenes.list().indexOf("GamePlay"));
    e->frame(GoodDriver::kFrame);
    const auto levels = LevelManager::Instance()->Levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i].isRescueLevel) continue;
        const int level = static_cast<int>(i) + 1;
        SCOPED_TRACE("level " + std::to_string(level));
        TearDown();
        start(level);
        // Levels that also ask for a fight or a flight to a roof are the built-in player's
        // to prove (tests/game/autoplay); this driver only rides the jet ski.
        if (!find(here)->getComponentsInChildren<Patrol>().empty() || onARoof()) continue;
        const double t0 = e->time().time;
        const int civilians = level == 1 || level == 11 ? 1 : static_cast<int>(rider().victim.size());
        for (int done = 0; done < civilians; ++done) {
            int best = 0;
            float bestDist = 1e9f;
            for (int id = 1; id <= civilians; ++id) {
                if (!waiting(id)) continue;
                float dist = (civilian(id) - driver->ski().transform.position()).length();
                if (dist < bestDist) bestDist = dist, best = id;
            }
            ASSERT_NE(best, 0);
            ASSERT_TRUE(pickUp(best)) << "civilian " << best;
            ASSERT_TRUE(deliver()) << "civilian " << best;
        }
        driver->wait(2.2);
        EXPECT_TRUE(won());
        std::printf("level %d: a good driver wins in %.1f s of game time\n", level, e->time().time - t0);
        // BAYGUARD_WRITE_REPLAY=DIR writes each level's inputs as a replay file for the game
        // program (its frames count from the scene's first frame, as the program's do).
        if (const char* dir = std::getenv("BAYGUARD_WRITE_REPLAY")) {
            std::ofstream out(std::string(dir) + "/rescue_level" + std::to_string(level) + ".replay.json");
            out << engine::replayJson(driver->recorded()).dump(1) << "\n";
        }
    }
}

// ---- what play-testers met, played with the player's inputs ----------------------------

const std::string kControls = "/Canvas/HUD/Controls";

// A level without a cutscene opens behind its instruction panel; the player closes it and
// taps Fly at once.
TEST_F(LevelDrive, TheFirstTapOnAFormButtonAnswersAtOnceAndTheNextWaitsForTheCooldown) {
    start(2);
    driver->click(kControls + "/JetSki/Fly");
    driver->wait(0.1);
    EXPECT_EQ(live(), find("/Player/Aircraft")) << "the first switch of the level";
    driver->click(kControls + "/Aircraft/Robot");
    driver->wait(0.1);
    EXPECT_EQ(live(), find("/Player/Aircraft")) << "three seconds between switches";
    driver->wait(Character::kSwitchCooldown);
    driver->click(kControls + "/Aircraft/Robot");
    driver->wait(0.1);
    EXPECT_EQ(live(), find("/Player/Robot"));
}

// Aircraft, then its Robot button, then the robot's "Jet ski" button: one press gives the
// jet ski, and the robot's red crosshair goes with the robot.
TEST_F(LevelDrive, TheRobotReachedFromTheAircraftBecomesTheJetSkiAtTheFirstPress) {
    start(2);
    driver->click(kControls + "/JetSki/Fly");
    driver->wait(Character::kSwitchCooldown + 0.1);
    ASSERT_EQ(live(), find("/Player/Aircraft"));
    EXPECT_FALSE(on("/Canvas/HUD/Crosshair"));
    driver->click(kControls + "/Aircraft/Robot");
    driver->wait(Character::kSwitchCooldown + 0.1);
    ASSERT_EQ(live(), find("/Player/Robot")) << "over the water the robot turned straight into the jet ski";
    EXPECT_TRUE(on("/Canvas/HUD/Crosshair"));
    driver->click(kControls + "/Robot/JetSki");
    driver->wait(2.0);  // the transformation plays
    EXPECT_EQ(live(), find("/Player/JetSki"));
    EXPECT_TRUE(on("/Player/JetSki"));
    EXPECT_FALSE(on("/Canvas/HUD/Crosshair")) << "the crosshair stayed over the jet ski";
    // And back: the jet ski's Robot button gives the robot, with its crosshair.
    driver->wait(Character::kSwitchCooldown);
    driver->click(kControls + "/JetSki/Robot");
    driver->wait(2.0);
    EXPECT_EQ(live(), find("/Player/Robot"));
    EXPECT_TRUE(on("/Canvas/HUD/Crosshair"));
}

// The robot carries nobody: standing in the camp's trigger, with the jet ski left at
// rest, it delivers nothing; the jet ski it turns into there does.
TEST_F(LevelDrive, ARobotInTheCampDeliversNobodyAndTheJetSkiAtRestThereDoes) {
    start(1);
    ASSERT_TRUE(pickUp(1));
    driver->click(kControls + "/JetSki/Robot");
    driver->wait(2.0);
    ASSERT_EQ(live(), find("/Player/Robot"));
    ASSERT_LE(driver->craft().speed(), rescue::kRestSpeed) << "the jet ski was left at rest";
    // Set down in the middle of the camp, as a fall from the aircraft would leave it.
    find("/Player/Robot")->transform.setPosition(find("/Camp")->transform.position());
    driver->wait(1.0);
    EXPECT_EQ(count("drop"), 0) << "the robot delivered the civilian";
    EXPECT_TRUE(rider().carrying());
    driver->wait(Character::kSwitchCooldown);
    driver->click(kControls + "/Robot/JetSki");
    driver->wait(2.0);
    ASSERT_EQ(live(), find("/Player/JetSki"));
    EXPECT_EQ(count("drop"), 1);
    driver->wait(RiderController::kDropDelaySeconds + RiderController::kThanksSeconds + 2.2);
    EXPECT_TRUE(won());
}

// At the outcome the banner no longer sends the player to the camp.
TEST_F(LevelDrive, AfterTheWinTheBannerNoLongerAsksForTheCamp) {
    start(1);
    ASSERT_TRUE(pickUp(1));
    auto* banner = find("/Canvas/HUD/Banner/Text")->getComponent<engine::Text>();
    EXPECT_TRUE(on("/Canvas/HUD/Banner"));
    EXPECT_EQ(banner->text, RiderController::kCarryBanner);
    ASSERT_TRUE(deliver());
    EXPECT_FALSE(on("/Canvas/HUD/Banner")) << "the level is decided: nothing is left to do";
    driver->wait(2.2);
    ASSERT_TRUE(won());
    EXPECT_FALSE(on("/Canvas/HUD/Banner")) << "behind \"Level complete!\": " << banner->text;
}

// The aircraft's "Jet ski" button, and the E key that stands for it, work only where the
// jet ski can be: low over open water, with room for its hull.
TEST_F(LevelDrive, TheAircraftsJetSkiButtonWorksOnlyLowOverOpenWater) {
    start(2);
    const std::string button = kControls + "/Aircraft/ChangeToJetski";
    engine::GameObject& plane = *find("/Player/Aircraft");
    auto put = [&](engine::Vec3 p, float heading = 0) {
        plane.transform.setPosition(p);
        plane.transform.setEulerAngles({0, heading, 0});
        plane.getComponent<engine::RigidBody>()->setVelocity({});
        driver->wait(0.3);
    };
    driver->click(kControls + "/JetSki/Fly");
    driver->wait(0.3);
    ASSERT_EQ(live(), &plane);
    // A low block standing in the bay: its roof lies within the air just over the water.
    engine::GameObject& building = *find("/City/Block1/Building");
    const engine::Vec3 block = building.transform.position();
    const float roof = block.y + building.transform.lossyScale().y / 2;
    ASSERT_LT(roof + 1.5f, 8.0f) << "the block is too tall for this case";
    struct Case {
        const char* where;
        engine::Vec3 at;
        float heading;
        bool shown;
    };
    const float wall = building.transform.lossyScale().z / 2;
    for (const Case& c : {Case{"low over the open water", {0, 3, -5}, 0, true},
                          Case{"over a roof in the bay", {block.x, roof + 1.5f, block.z}, 0, false},
                          Case{"beside a wall the hull would reach into", {block.x, 3, block.z + wall + 0.9f}, 90, false},
                          Case{"high over the water", {0, 30, -5}, 0, false},
                          Case{"low over the open water again", {0, 3, -5}, 0, true}}) {
        SCOPED_TRACE(c.where);
        put(c.at, c.heading);
        ASSERT_EQ(live(), &plane) << "the aircraft crashed";
        EXPECT_EQ(on(button), c.shown);
        if (!c.shown) {
            driver->click(button);
            driver->tap(engine::Key::E);
            driver->wait(0.1);
            EXPECT_EQ(live(), &plane) << "the jet ski was put where it cannot be";
        }
    }
    // Over land: the robot walks up the shore and takes off there.
    driver->wait(Character::kSwitchCooldown);
    driver->click(kControls + "/Aircraft/Robot");
    driver->wait(0.2);
    ASSERT_EQ(live(), find("/Player/Robot"));
    find("/Player/Robot")->transform.setPosition({0, 0.1f, 70});
    driver->wait(Character::kSwitchCooldown);
    driver->click(kControls + "/Robot/Fly");
    driver->wait(0.3);
    ASSERT_EQ(live(), &plane);
    EXPECT_FALSE(on(button)) << "over land";
    // Back over the water, the button does what it says.
    driver->wait(Character::kSwitchCooldown);
    put({0, 3, -5});
    ASSERT_TRUE(on(button));
    driver->click(button);
    driver->wait(0.1);
    EXPECT_EQ(live(), find("/Player/JetSki"));
    EXPECT_NEAR(find("/Player/JetSki")->transform.position().y, 0, 0.05f);
}

}  // namespace
