// The built-in player's map of a level: water, land and buildings are told apart, routes
// go round a building and never through it, keep to the grounds they are allowed, and
// lead out of a spot the map counts as closed.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "game/bot/bot_geometry.h"
#include "game/bot/descent.h"
#include "game/bot/route_grid.h"
#include "tests/game/game_process.h"

namespace {

using bot::Ground;
using engine::Vec3;

// A bay (z below 10) with a tower standing in it across x -20..20 at z -24..-16, the
// shore north of it, and on the shore a yard walled in on all four sides.
class RouteGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        e = game_test::freshGame();
        engine::SceneManager::of(*e).loadFileNow(BAYGUARD_TEST_DIR "/fixtures/harbour.json");
        e->frame(1.0 / 60);
        grid.survey(*e, 2.0f);
    }
    std::unique_ptr<engine::Engine> e;
    bot::RouteGrid grid;
};

TEST_F(RouteGridTest, TellsWaterLandAndBuildingsApart) {
    struct Case {
        Vec3 at;
        Ground ground;
    };
    for (Case c : {Case{{-40, 0, -40}, Ground::Water}, Case{{0, 0, -20}, Ground::Blocked}, Case{{0, 0, -14.5f}, Ground::Blocked},
                   Case{{0, 0, 30}, Ground::Land}, Case{{40, 0, 36}, Ground::Blocked}, Case{{70, 0, 0}, Ground::Blocked}}) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.z));
        EXPECT_EQ(grid.ground(c.at), c.ground);
    }
}

TEST_F(RouteGridTest, AWaterRouteGoesRoundTheTowerAndStaysOnTheWater) {
    bot::RouteRules water{true, false};
    auto route = grid.route({0, 0, -40}, {0, 0, 0}, water);
    ASSERT_TRUE(route);
    ASSERT_GE(route->size(), 2u) << "straight through the tower";
    EXPECT_NEAR(route->back().x, 0, 0.01);
    EXPECT_NEAR(route->back().z, 0, 0.01);
    Vec3 from{0, 0, -40};
    for (Vec3 corner : *route) {
        EXPECT_TRUE(grid.clearLine(from, corner, water)) << corner.x << ", " << corner.z;
        from = corner;
    }
}

TEST_F(RouteGridTest, RoutesKeepToTheGroundsAllowed) {
    auto ashore = grid.route({-40, 0, -40}, {-40, 0, 30}, {true, true});
    ASSERT_TRUE(ashore);
    EXPECT_NEAR(ashore->back().z, 30, 0.01);
    auto waterOnly = grid.route({-40, 0, -40}, {-40, 0, 30}, {true, false});
    ASSERT_TRUE(waterOnly) << "the nearest water is offered";
    EXPECT_EQ(grid.ground(waterOnly->back()), Ground::Water) << "a jet ski route ends on land";
    EXPECT_LT(waterOnly->back().z, 10);
}

TEST_F(RouteGridTest, NoRouteIntoTheWalledYardButOneOutOfTheTowerFootprint) {
    EXPECT_FALSE(grid.route({-40, 0, 30}, {40, 0, 30}, {false, true})) << "the walls are open";
    auto out = grid.route({0, 0, -20}, {-40, 0, -40}, {true, false});
    ASSERT_TRUE(out) << "from inside the tower's footprint (a roof) there is a way out";
    EXPECT_EQ(grid.ground(out->front()), Ground::Water);
}

TEST_F(RouteGridTest, TheTopOfWhatStandsOnTheMap) {
    struct Case {
        Vec3 at;
        float top;
    };
    // The tower's roof is at 11; its footprint's edge counts it too; open ground and water are flat.
    for (Case c : {Case{{0, 0, -20}, 11}, Case{{19, 0, -23}, 11}, Case{{0, 0, -13}, 11}, Case{{-40, 0, -40}, 0},
                   Case{{0, 0, 30}, 0}, Case{{0, 0, -5}, 0}}) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.z));
        EXPECT_NEAR(grid.top(c.at), c.top, 0.01);
    }
}

TEST_F(RouteGridTest, TheNearestWaterOutOfReachOfEveryThreat) {
    bot::RouteRules water{true, false};
    const std::vector<Vec3> threats{{-40, 0, 5}, {-20, 0, 5}};
    auto spot = grid.nearestClearOf({-30, 0, 0}, threats, 20, water);
    ASSERT_TRUE(spot);
    EXPECT_EQ(grid.ground(*spot), Ground::Water);
    for (Vec3 t : threats) EXPECT_GE(bot::flat(*spot, t), 20);
    EXPECT_LT(bot::flat(*spot, {-30, 0, 0}), 22) << "the nearest such spot, not any";
    EXPECT_FALSE(grid.nearestClearOf({-30, 0, 0}, threats, 200, water)) << "nowhere that far off on this bay";
}

// Coming down to the water just north of the tower: the run over the tower is not clear,
// so an aircraft south of the tower is sent round to a clear one.
TEST_F(RouteGridTest, TheDescentAvoidsTheRunOverTheTower) {
    bot::DescentProfile profile;
    profile.arrival = 4;
    const Vec3 goal{0, 0, -6};
    EXPECT_LT(bot::descentClearance(grid, goal, goal + Vec3{0, 0, -90}, profile), profile.margin);
    EXPECT_GE(bot::descentClearance(grid, goal, goal + Vec3{-90, 0, 0}, profile), profile.margin);
    bot::DescentRun run = bot::chooseDescent(grid, goal, {0, 0, -100}, profile);
    EXPECT_TRUE(run.clear(profile));
    EXPECT_NEAR(bot::flat(run.stage, goal), profile.length, 0.01);
    EXPECT_GE(bot::descentClearance(grid, goal, run.stage, profile), profile.margin);
    // With the tower taller than the cruise height nothing is clear: the highest run still comes back.
    profile.cruise = 8;
    profile.arrival = 8;
    bot::DescentRun low = bot::chooseDescent(grid, {0, 0, -20}, {0, 0, -100}, profile);
    EXPECT_FALSE(low.clear(profile));
    EXPECT_NEAR(low.clearance, 8 - 11, 0.01);
}

}  // namespace
