// The HUD's pointer to the next robot on the real level scene: hidden while the aim
// holds a robot, on the frame around the crosshair towards it (with its distance) while it
// is out of sight to either side or behind, and never over a button of the HUD.
#include <string>

#include "combat_world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/player/ai_robot_character.h"
#include "game/player/enemy_pointer.h"

namespace {

struct Where {
    const char* name;
    engine::Vec3 offset;  // of the robot from the player, who faces +z
    bool shown;
    const char* label;    // the start of the label
    int edge;             // 0 none, 1 left, 2 right, 3 bottom
};

class PointerCase : public CombatWorld, public ::testing::WithParamInterface<Where> {};

TEST_P(PointerCase, PointsTheWayToTheNextRobot) {
    const Where& c = GetParam();
    loadLevel(3);
    const engine::Vec3 player{0, 0, 50};
    // One robot far off, the other where the case puts it; both hold their ground.
    standStill("/Levels/L3/Enemy1");
    standStill("/Levels/L3/Enemy2");
    object("/Levels/L3/Enemy1").transform.setPosition({0, 0, 250});
    object("/Levels/L3/Enemy2").transform.setPosition(player + c.offset);
    robot().transform.setRotation(engine::Quat::identity());
    for (int i = 0; i < 90; ++i) {
        robot().transform.setPosition(player);
        robot().transform.setRotation(engine::Quat::identity());
        e->frame(kFrame);
    }
    auto& pointer = component<EnemyPointer>("/Canvas/HUD/EnemyPointer");
    EXPECT_EQ(Character::Instance()->aiming, !c.shown) << c.name;
    EXPECT_EQ(pointer.shown(), c.shown) << c.name;
    EXPECT_EQ(object("/Canvas/HUD/EnemyPointer/Marker").activeSelf(), c.shown) << c.name;
    if (!c.shown) return;
    std::string text = component<engine::Text>("/Canvas/HUD/EnemyPointer/Marker/Text").text;
    EXPECT_EQ(text.rfind(c.label, 0), 0u) << c.name << ": " << text;
    auto& ui = engine::UiSystem::of(*e);
    engine::Vec2 screen = ui.screenSize();
    engine::Vec2 at = pointer.pixel();
    const engine::GameObject& marker = object("/Canvas/HUD/EnemyPointer/Marker");
    engine::Vec2 half = pointer.frame * ui.scaleOf(marker);
    const float want[] = {0, screen.x / 2 - half.x, screen.x / 2 + half.x, screen.y / 2 - half.y};
    EXPECT_NEAR(c.edge == 3 ? at.y : at.x, want[c.edge], 1) << c.name;
    // Clear of every button the player can see (form switches, fire, pause).
    auto box = ui.screenRect(marker);
    ASSERT_TRUE(box.has_value());
    for (engine::Button* b : e->findObjectsOfType<engine::Button>()) {
        auto r = ui.screenRect(b->gameObject());
        if (!r || !b->gameObject().activeInHierarchy()) continue;
        const bool apart = box->x >= r->x + r->w || r->x >= box->x + box->w || box->y >= r->y + r->h ||
                           r->y >= box->y + box->h;
        EXPECT_TRUE(apart) << c.name << ": the marker covers " << b->gameObject().path();
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, PointerCase, ::testing::Values(
    Where{"ahead_and_locked", {0, 0, 20}, false, "", 0},
    Where{"to_the_right", {30, 0, 0}, true, "> 30 m", 2},
    Where{"to_the_left", {-25, 0, 2}, true, "< 25 m", 1},
    Where{"behind", {3, 0, -20}, true, "v 20 m", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Auto-aim and the pointer share one choice a frame; a robot killed after it was chosen
// is dropped at once for the next living one, and none is left once both are down.
TEST_F(CombatWorld, TheNearestLivingRobotIsChosenOnceAFrameAndDroppedWhenItDies) {
    loadLevel(3);
    standStill("/Levels/L3/Enemy1");
    standStill("/Levels/L3/Enemy2");
    robot().transform.setPosition({0, 0, 50});
    object("/Levels/L3/Enemy1").transform.setPosition({0, 0, 90});
    object("/Levels/L3/Enemy2").transform.setPosition({0, 0, 70});
    frames(1);
    Character& hub = *Character::Instance();
    AIRobotCharacter* first = hub.nearestLivingEnemy();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->gameObject(), &object("/Levels/L3/Enemy2"));
    enemyHealth("/Levels/L3/Enemy2").TakeDamage(1e6f);
    AIRobotCharacter* next = hub.nearestLivingEnemy();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(&next->gameObject(), &object("/Levels/L3/Enemy1")) << "the dead robot is dropped within the frame";
    enemyHealth("/Levels/L3/Enemy1").TakeDamage(1e6f);
    EXPECT_EQ(hub.nearestLivingEnemy(), nullptr);
    frames(1);
    EXPECT_EQ(hub.nearestLivingEnemy(), nullptr);
}

}  // namespace
