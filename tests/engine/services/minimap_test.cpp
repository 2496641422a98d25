// Minimap views place shown icons around their target; icons go at once or after the
// default delay.
#include <gtest/gtest.h>

#include "engine/services/minimap.h"
#include "services_fixture.h"

namespace {

// Seen from the player at (10, 0, 10), Enemy is 50 units east, Camp is 50 south but hidden, and
// Far is 490 away, beyond the range of 100. Each of the three thus tests a different reason to be
// listed or not.
const char* kWorld = R"([
  { "name": "Hud", "children": [
    { "name": "Map", "components": [ { "type": "MinimapView", "target": "/Player", "size": 200, "range": 100 } ] } ] },
  { "name": "Player", "position": [10, 0, 10] },
  { "name": "Enemy", "position": [60, 5, 10], "components": [ { "type": "MinimapIcon", "color": "#ff0000" } ] },
  { "name": "Camp", "position": [10, 0, -40], "components": [ { "type": "MinimapIcon", "shown": false } ] },
  { "name": "Far", "position": [500, 0, 0], "components": [ { "type": "MinimapIcon" } ] }
])";

// Keeps the order of items(), so comparisons with its result check the order as well as the set.
std::vector<std::string> names(const engine::MinimapView& view) {
    std::vector<std::string> out;
    for (auto& item : view.items()) out.push_back(item.icon->gameObject().name);
    return out;
}

TEST(Minimap, ShownIconsInRangeAroundTheTarget) {
    servicetest::Rig r;
    r.load(kWorld);
    r.run(servicetest::kFrame);
    auto& view = *r.engine.find("/Hud/Map")->getComponent<engine::MinimapView>();
    auto items = view.items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].icon->gameObject().name, "Enemy");
    // World (60, 5, 10) less the player's (10, 0, 10) is (50, 5, 0). World x becomes map x, world
    // z becomes map y, and the height of 5 is dropped.
    EXPECT_EQ(items[0].position, (engine::Vec2{50, 0}));  // 50 units east, at 1 map unit a world unit
    r.engine.find("/Camp")->getComponent<engine::MinimapIcon>()->Show();
    // No frame runs between Show and this check, so the view has to notice the change by itself.
    EXPECT_EQ(names(view), (std::vector<std::string>{"Enemy", "Camp"}));
    // The z offset is -40 - 10 = -50, so a point south of the target lies below the centre.
    EXPECT_EQ(view.mapPoint({10, 0, -40}), (engine::Vec2{0, -50}));
    r.engine.find("/Enemy")->setActive(false);
    EXPECT_EQ(names(view), (std::vector<std::string>{"Camp"}));

    view.rotateWithTarget = true;  // the player faces east: east is up on the map
    r.engine.find("/Player")->transform.setEulerAngles({0, 90, 0});
    // With the player's yaw at 90 degrees, the offset of 50 to the east is straight ahead and
    // moves from (50, 0) to (0, 50).
    engine::Vec2 p = view.mapPoint({60, 0, 10});
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 50, 1e-4);
}

// A view keeps its icon list between draws; icons that appear later must still show.
TEST(Minimap, IconsSwitchedOnOrSpawnedLaterShowInSceneOrder) {
    servicetest::Rig r;
    r.load(R"([
      { "name": "Map", "components": [ { "type": "MinimapView", "size": 200, "range": 100 } ] },
      { "name": "A", "position": [1, 0, 0], "components": [ { "type": "MinimapIcon" } ] },
      { "name": "Late", "active": false, "position": [2, 0, 0], "components": [ { "type": "MinimapIcon" } ] },
      { "name": "B", "position": [3, 0, 0], "components": [ { "type": "MinimapIcon" } ] }
    ])");
    r.run(servicetest::kFrame);
    auto& view = *r.engine.find("/Map")->getComponent<engine::MinimapView>();
    EXPECT_EQ(names(view), (std::vector<std::string>{"A", "B"}));
    r.engine.scene()->find("/Late")->setActive(true);
    // Late stands between A and B in the file. A view that simply appended new icons to its kept
    // list would give A, B, Late.
    EXPECT_EQ(names(view), (std::vector<std::string>{"A", "Late", "B"}));
    r.engine.spawn(*r.engine.find("/A")).name = "Copy";
    EXPECT_EQ(names(view), (std::vector<std::string>{"A", "Late", "B", "Copy"}));
    r.engine.find("/B")->getComponent<engine::MinimapIcon>()->RemoveNow();
    // The removed icon is looked for only after a frame has run.
    r.run(servicetest::kFrame);
    EXPECT_EQ(names(view), (std::vector<std::string>{"A", "Late", "Copy"}));
}

TEST(Minimap, IconRemovedAfterTheDefaultDelayOrAtOnce) {
    servicetest::Rig r;
    r.load(kWorld);
    r.run(servicetest::kFrame);
    engine::GameObject& enemy = *r.engine.find("/Enemy");
    enemy.getComponent<engine::MinimapIcon>()->Remove();
    // 1.9 seconds here and 0.15 more below put the default delay between 1.9 and 2.05 seconds.
    // Changing that default breaks this test.
    r.run(1.9);
    // An ASSERT, because the next line calls through the pointer.
    ASSERT_TRUE(enemy.getComponent<engine::MinimapIcon>());
    EXPECT_TRUE(enemy.getComponent<engine::MinimapIcon>()->removing());
    r.run(0.15);
    EXPECT_FALSE(enemy.getComponent<engine::MinimapIcon>());
    EXPECT_TRUE(r.engine.find("/Enemy"));  // the object itself stays

    engine::GameObject& far = *r.engine.find("/Far");
    far.getComponent<engine::MinimapIcon>()->RemoveNow();
    r.run(servicetest::kFrame);
    EXPECT_FALSE(far.getComponent<engine::MinimapIcon>());
}

TEST(Minimap, TheDelayFollowsGameTime) {
    servicetest::Rig r;
    r.load(kWorld);
    r.run(servicetest::kFrame);
    engine::GameObject& enemy = *r.engine.find("/Enemy");
    enemy.getComponent<engine::MinimapIcon>()->Remove();
    r.engine.setTimeScale(0);
    // Far longer than the delay, so an icon counting unscaled time would be gone by now.
    r.run(5);
    EXPECT_TRUE(enemy.getComponent<engine::MinimapIcon>());
    r.engine.setTimeScale(1);
    // The whole delay is still to come after the pause, as no game time has passed since Remove.
    r.run(2.1);
    EXPECT_FALSE(enemy.getComponent<engine::MinimapIcon>());
}

}  // namespace
