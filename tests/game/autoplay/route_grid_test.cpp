// The built-in player's map of a level: water, land and buildings are told apart, routes
// go round a building and never through it, keep to the grounds they are allowed, and
// lead out of a spot the map counts as closed.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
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
        engine::SceneManager::of(*e)->loadFileNow(BAYGUARD_TEST_DIR "/fixtures/harbour.json");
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

}  // namespace
