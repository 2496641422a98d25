// The HUD's pointer to the next robot on the real level scene: hidden while the aim
// holds a robot, on the screen's edge towards it (with its distance) while it is out of
// sight to either side or behind.
#include <string>

#include "combat_world.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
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
    engine::Vec2 screen = engine::UiSystem::of(*e).screenSize();
    engine::Vec2 at = pointer.pixel();
    float m = pointer.margin;
    const float want[] = {0, m, screen.x - m, m};
    EXPECT_NEAR(c.edge == 3 ? at.y : at.x, want[c.edge], 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sides, PointerCase, ::testing::Values(
    Where{"ahead_and_locked", {0, 0, 20}, false, "", 0},
    Where{"to_the_right", {30, 0, 0}, true, "> 30 m", 2},
    Where{"to_the_left", {-25, 0, 2}, true, "< 25 m", 1},
    Where{"behind", {3, 0, -20}, true, "v 20 m", 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
