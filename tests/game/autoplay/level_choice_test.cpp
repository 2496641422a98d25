// --level and --vehicle write the choice the level select and the vehicle select would,
// and a number outside the scene's tables changes nothing.
#include <gtest/gtest.h>

#include "app/level_choice.h"
#include "engine/core/data_error.h"
#include "game/frontend/bus_selection.h"
#include "game/progress/game_manager.h"

namespace {

const char* kLevels = BAYGUARD_TEST_DIR "/../fixtures/levels.json";  // three levels, three skins

bayguard::RunOptions choice(int level, int vehicle) {
    bayguard::RunOptions o;
    o.level = level;
    o.vehicle = vehicle;
    return o;
}

class LevelChoice : public ::testing::Test {
protected:
    // The choice lives in a singleton and a static field, which outlast a single test. Both are
    // put back so that one test's choice can't leak into the next.
    void SetUp() override {
        GameManager::ResetInstanceForTests();
        BusSelection::vehcileNumber = 1;
    }
};

// The two places count vehicles differently: vehicle 2 is stored as 1 in vehicleSelected, counted
// from zero, but as 2 in vehcileNumber.
TEST_F(LevelChoice, WritesTheLevelAndTheVehicleAsTheFrontEndWould) {
    bayguard::chooseLevel(choice(3, 2), kLevels);
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.CurrentLevel, 3);
    EXPECT_EQ(gm.SessionStatus, 1);
    EXPECT_EQ(gm.vehicleSelected, 1);
    EXPECT_EQ(BusSelection::vehcileNumber, 2);
}

// With three levels and three skins only 1 to 3 are valid, so 0 and 4 test both edges. The vehicle
// rows use a valid level: SessionStatus staying 0 shows that the level isn't written before the
// vehicle has been checked.
TEST_F(LevelChoice, NumbersOutsideTheTablesAreRefusedAndChangeNothing) {
    struct Case {
        int level, vehicle;
        const char* option;
    };
    for (Case c : {Case{0, 1, "--level"}, Case{4, 1, "--level"}, Case{-2, 1, "--level"}, Case{1, 0, "--vehicle"},
                   Case{1, 4, "--vehicle"}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.vehicle));
        try {
            bayguard::chooseLevel(choice(c.level, c.vehicle), kLevels);
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            // For these errors the file field holds the name of the option at fault.
            EXPECT_EQ(e.file(), c.option);
        }
        EXPECT_EQ(GameManager::Instance().SessionStatus, 0);
        EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);
        EXPECT_EQ(BusSelection::vehcileNumber, 1);
    }
}

// Default options leave the session status untouched.
TEST_F(LevelChoice, WithoutLevelNothingIsChosen) {
    bayguard::RunOptions o;
    bayguard::chooseLevel(o, kLevels);
    EXPECT_EQ(GameManager::Instance().SessionStatus, 0);
}

}  // namespace
