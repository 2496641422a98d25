// The vehicle select: the arrows wrap around, the display always starts at vehicle 1,
// one specifications panel and one model show at a time, and the confirmed vehicle's
// skin reaches the level scene.
#include <string>

#include "frontend_fixture.h"
#include "game/frontend/bus_selection.h"
#include "game/level/level_manager.h"

namespace {

// The tests press the arrows, pick numbers directly and confirm, then compare what is on show with
// the number kept. Two ways of counting meet here: the static vehcileNumber runs from 1 to 3 and
// outlives the scene, while activeObjectIdx and the game manager's vehicleSelected run from 0 to
// 2. Confirming carries the choice into the level scene, whose materials show the result.
constexpr int kVehicleSelect = 2;

class VehicleSelect : public FrontEnd {
protected:
    // The component belongs to the scene just loaded, so the reference must not be used once
    // another scene has replaced it.
    BusSelection& open() {
        loadScene(kVehicleSelect);
        return component<BusSelection>("/Select");
    }
    // The numbers (from 1) of the panels and of the models on show, e.g. "2/2".
    [[nodiscard]] std::string shown() const {
        // Every active panel and model adds its digit, so two panels at once would read "12/1" and
        // fail a comparison with a single number.
        std::string panels, models;
        for (int k = 1; k <= 3; ++k) {
            if (active("/Canvas/Specs/Vehicle" + std::to_string(k))) panels += std::to_string(k);
            if (active("/Stand/Vehicle" + std::to_string(k))) models += std::to_string(k);
        }
        return panels + "/" + models;
    }
};

TEST_F(VehicleSelect, EnteringAlwaysShowsVehicleOne) {
    // The number is static and would survive the load, so it is set to 3 first to show that
    // entering puts it back to 1.
    BusSelection::vehcileNumber = 3;
    open();
    EXPECT_EQ(BusSelection::vehcileNumber, 1);
    EXPECT_EQ(shown(), "1/1");
    EXPECT_TRUE(active("/Canvas/Select"));
    EXPECT_EQ(count("analytics: Vehicle Selection Screen"), 1);
    EXPECT_EQ(count("vehicle num: 1"), 1);
}

// The presses run from left to right on a freshly opened scene. The expected number counts
// vehicles from 1, while arrows is the index from 0 that the arrows step through.
struct Browse {
    const char* name;
    const char* presses;  // L, R, or a digit for setVehiclenumber
    int number;
    int arrows;
    friend void PrintTo(const Browse& b, std::ostream* os) { *os << b.presses; }
};

class VehicleBrowse : public VehicleSelect, public ::testing::WithParamInterface<Browse> {};

TEST_P(VehicleBrowse, ArrowsWrapAndTheNumberPickKeepsTheArrowsWhereTheyWere) {
    BusSelection& bus = open();
    for (const char* p = GetParam().presses; *p; ++p) {
        if (*p == 'L') ASSERT_TRUE(click("/Canvas/Left"));
        else if (*p == 'R') ASSERT_TRUE(click("/Canvas/Right"));
        else bus.setVehiclenumber(*p - '0');
        // The display is checked after every press and not just at the end, so a step that leaves
        // an old panel or model up is caught where it happens.
        std::string one = std::to_string(BusSelection::vehcileNumber);
        EXPECT_EQ(shown(), std::string(one).append("/").append(one)) << "after " << *p;
    }
    EXPECT_EQ(BusSelection::vehcileNumber, GetParam().number);
    EXPECT_EQ(bus.activeObjectIdx, GetParam().arrows);
}

// A pick by number does not move the arrows' index. In "3R" the index is still 0 after the pick,
// so right leads to index 1, vehicle 2, and not past the third vehicle. In "2L" left wraps from
// index 0 to 2, vehicle 3.
INSTANTIATE_TEST_SUITE_P(Steps, VehicleBrowse,
                         ::testing::Values(Browse{"RightOnce", "R", 2, 1}, Browse{"RightPastTheLast", "RRR", 1, 0},
                                           Browse{"LeftFromTheFirst", "L", 3, 2}, Browse{"LeftTwice", "LL", 2, 1},
                                           Browse{"PickThenRight", "3R", 2, 1}, Browse{"PickThenLeft", "2L", 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleSelect, AnOutOfRangePickIsReportedAndChangesNothing) {
    BusSelection& bus = open();
    bus.setVehiclenumber(4);
    EXPECT_EQ(BusSelection::vehcileNumber, 1);
    EXPECT_EQ(count("BusSelection on /Select: setVehiclenumber(4): there are vehicles 1 to 3"), 1);
}

TEST_F(VehicleSelect, ConfirmingTheThirdVehicleDressesTheLevelInItsSkin) {
    GameManager::Instance().CurrentLevel = 2;
    GameManager::Instance().SessionStatus = 1;
    open();
    // One press to the left from vehicle 1 wraps to vehicle 3, which the game manager records as
    // index 2.
    ASSERT_TRUE(click("/Canvas/Left"));
    ASSERT_TRUE(click("/Canvas/Select"));
    EXPECT_EQ(GameManager::Instance().vehicleSelected, 2);
    EXPECT_EQ(count("robot selected: 2"), 1);
    EXPECT_TRUE(active("/Canvas/Loading"));
    // The level does not load within the click, so up to five frames are allowed, stopping as soon
    // as the scene is there. The check after the loop fails if it never arrives.
    for (int i = 0; i < 5 && sceneName() != "GamePlay"; ++i) frame();
    ASSERT_EQ(sceneName(), "GamePlay");
    EXPECT_EQ(count("analytics: GameStarted_2"), 1);
    LevelManager* level = LevelManager::Instance();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(level->mat.size(), 2u);
    // The same index picks from both texture lists: the first material takes the robot's skin and
    // the second the jetski's.
    EXPECT_EQ(level->mat[0]->mainTexture, level->roboTex[2]);
    EXPECT_EQ(level->mat[1]->mainTexture, level->jetskiTex[2]);
    EXPECT_EQ(BusSelection::vehcileNumber, 3) << "the level sees the vehicle last shown";
}

TEST_F(VehicleSelect, BackGoesToTheSceneBeforeItInTheBuildOrder) {
    open();
    // This scene has build index 2, so the one before it is index 1, the main menu.
    ASSERT_TRUE(click("/Canvas/Back"));
    frame();
    EXPECT_EQ(sceneName(), "MainMenu");
}

}  // namespace
