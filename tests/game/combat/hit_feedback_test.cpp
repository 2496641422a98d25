// What the player sees of a fight on the level scene: the edge of the screen that
// flashes towards a shot, and how the flash fades.
#include <algorithm>
#include <string>

#include "combat_world.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "game/player/hit_flash.h"

namespace {

struct FromSide {
    const char* name;
    float right, ahead;  // where the shot came from, in the camera's flat frame
    const char* edge;
};

class HitFlashSide : public CombatWorld, public ::testing::WithParamInterface<FromSide> {};

TEST_P(HitFlashSide, LightsTheEdgeTowardsTheShot) {
    const FromSide& c = GetParam();
    loadLevel(3);
    HitFlash& flash = component<HitFlash>("/Canvas/HUD/HitFlash");
    engine::Transform& cam = engine::Camera::main(*e)->transform();
    engine::Vec3 ahead = cam.forward();
    ahead.y = 0;
    engine::Vec3 at = robot().transform.position();
    flash.Flash(at + cam.right() * c.right + ahead.normalized() * c.ahead + engine::Vec3{0, 2, 0}, at);
    for (const char* edge : {"Left", "Right", "Top", "Bottom"}) {
        auto& image = component<engine::Image>((std::string("/Canvas/HUD/HitFlash/") + edge).c_str());
        if (std::string(edge) == c.edge)
            EXPECT_GT(flash.alphaOf(&image), 0.5f) << c.name << " " << edge;
        else
            EXPECT_EQ(flash.alphaOf(&image), 0.0f) << c.name << " " << edge;
    }
    run(0.25);
    auto& lit = component<engine::Image>((std::string("/Canvas/HUD/HitFlash/") + c.edge).c_str());
    EXPECT_GT(flash.alphaOf(&lit), 0.1f) << c.name << " fading";
    EXPECT_LT(flash.alphaOf(&lit), 0.5f) << c.name << " fading";
    run(0.4);
    EXPECT_EQ(flash.alphaOf(&lit), 0.0f) << c.name << " gone";
    EXPECT_FALSE(lit.gameObject().activeSelf()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sides, HitFlashSide, ::testing::Values(
    FromSide{"from_the_left", -10, 2, "Left"}, FromSide{"from_the_right", 10, -2, "Right"},
    FromSide{"from_ahead", 1, 20, "Top"}, FromSide{"from_behind", -1, -20, "Bottom"}),
    [](const auto& info) { return std::string(info.param.name); });

// An enemy's shot that lands on the player lights the flash; the first flash comes
// with the first damage.
TEST_F(CombatWorld, AnEnemyShotOnThePlayerFlashesTheScreen) {
    loadLevel(3);
    HitFlash& flash = component<HitFlash>("/Canvas/HUD/HitFlash");
    auto lit = [&] {
        float a = 0;
        for (const char* edge : {"Left", "Right", "Top", "Bottom"})
            a = std::max(a, flash.alphaOf(&component<engine::Image>((std::string("/Canvas/HUD/HitFlash/") + edge).c_str())));
        return a;
    };
    EXPECT_EQ(lit(), 0.0f);
    robot().transform.setPosition({11, 0, 50});  // in the gunner's range
    bool flashed = false;
    for (int i = 0; i < 60 * 10 && !flashed; ++i) {
        float before = playerHealth().CurrentHealth();
        e->frame(kFrame);
        if (playerHealth().CurrentHealth() < before) flashed = lit() > 0.5f;
    }
    EXPECT_TRUE(flashed);
}

}  // namespace
