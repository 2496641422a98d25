// What the player sees of a fight on the level scene: the edge of the screen that
// flashes towards a shot, and how the flash fades.
#include <algorithm>
#include <string>

#include "combat_world.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/ai_robot_character.h"
#include "game/player/enemy_health_bar.h"
#include "game/player/hit_flash.h"
#include "engine/input/input.h"
#include "game/progress/player_options.h"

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

// A hit lights the flash the scene holds at that moment, as a search of the scene finds
// it: none while its object is switched off, the first in scene order of two, the one
// left once the first is gone, and none once that one's object is off too. On a rescue
// level, so no robot's shot lights a flash in between.
TEST_F(CombatWorld, AHitLightsTheFlashTheSceneHoldsNow) {
    loadLevel(2, false);
    engine::GameObject& first = object("/Canvas/HUD/HitFlash");
    const engine::Vec3 at = object("/Player").transform.position();
    auto brightest = [](const HitFlash& f) {
        float a = 0;
        for (const engine::Image* edge : {f.left.get(), f.right.get(), f.top.get(), f.bottom.get()}) a = std::max(a, f.alphaOf(edge));
        return a;
    };
    // Flashes, then lets every flash fade; whether each of `flashes` lit up.
    auto hit = [&](std::initializer_list<const HitFlash*> flashes) {
        HitFlash::FlashFrom(*e, at + engine::Vec3{10, 0, 0}, at);
        std::string lit;
        for (const HitFlash* f : flashes) lit += brightest(*f) > 0 ? '1' : '0';
        run(1);
        return lit;
    };
    const HitFlash& one = *first.getComponent<HitFlash>();
    EXPECT_EQ(hit({&one}), "1");
    first.setActive(false);
    EXPECT_EQ(hit({&one}), "0") << "switched off";
    first.setActive(true);
    EXPECT_EQ(hit({&one}), "1") << "on again";
    engine::GameObject& second = e->spawn(first, first.parent());
    const HitFlash& two = *second.getComponent<HitFlash>();
    EXPECT_EQ(hit({&one, &two}), "10") << "the first of two";
    e->destroy(first);
    frames(1);
    EXPECT_EQ(hit({&two}), "1") << "the one left";
    second.setActive(false);
    EXPECT_EQ(hit({&two}), "0") << "the one left, switched off";
}

}  // namespace

namespace {

int activeRootsNamed(engine::Engine& e, const std::string& name) {
    int n = 0;
    for (auto& r : e.scene()->roots()) n += r->name == name && r->activeSelf() ? 1 : 0;
    return n;
}

// The player's shot on the duel's robot: sparks where it lands, the bar over the
// robot's head for a while after a hit, and a burst where it dies.
TEST_F(CombatWorld, AShotShowsSparksTheHeadBarAndAKillBurst) {
    load("duel.json");
    component<Character>("/Player").enableAutoAim = false;  // no lock: the bar shows for the hit alone
    auto& bar = component<EnemyHealthBar>("/Levels/L1/Enemy1/HealthBar");
    engine::GameObject& fill = object("/Levels/L1/Enemy1/HealthBar/Fill");
    frames(2);
    EXPECT_FALSE(bar.shown());
    Weapon& weapon = component<Weapon>("/Player/Robot/Weapon");
    engine::Vec3 from = weapon.transform().position();
    weapon.Shoot(object("/Levels/L1/Enemy1").transform.position() + engine::Vec3{0, 1, 0} - from);
    EXPECT_EQ(activeRootsNamed(*e, "Impact"), 1) << "sparks where the shot landed";
    frames(1);
    EXPECT_TRUE(bar.shown());
    EXPECT_TRUE(fill.activeSelf());
    EXPECT_NEAR(fill.transform.localScale().x, 1.1f * 0.75f, 1e-3f) << "a quarter of its health gone";
    run(1.2);
    EXPECT_EQ(activeRootsNamed(*e, "Impact"), 0) << "the sparks are gone again";
    run(1.5);
    EXPECT_FALSE(bar.shown()) << "hidden a while after the last hit";
    // Three more hits kill it: the burst shows where it fell.
    for (int i = 0; i < 3; ++i) weapon.Shoot(object("/Levels/L1/Enemy1").transform.position() + engine::Vec3{0, 1, 0} - from);
    frames(1);
    EXPECT_TRUE(enemyHealth().isDead);
    EXPECT_FALSE(bar.shown()) << "no bar over a dead robot";
    EXPECT_EQ(activeRootsNamed(*e, "DeathBurst"), 1);
}

// On the level scene: the bar over the gunner's head shows while the aim holds it, the
// other robot's stays hidden.
TEST_F(CombatWorld, TheHeadBarShowsOverTheRobotTheAimHolds) {
    loadLevel(3);
    robot().transform.setPosition({11, 0, 50});
    robot().transform.setRotation(engine::Quat::lookRotation({0, 0, 1}));
    run(0.5);
    Character& hub = *Character::Instance();
    ASSERT_NE(hub.lockedTarget(), nullptr);
    EXPECT_EQ(&hub.lockedTarget()->gameObject(), &object("/Levels/L3/Enemy2"));
    EXPECT_TRUE(component<EnemyHealthBar>("/Levels/L3/Enemy2/HealthBar").shown());
    EXPECT_FALSE(component<EnemyHealthBar>("/Levels/L3/Enemy1/HealthBar").shown());
}

// A kill counts on the HUD at once: the counter goes up and the banner moves on to the
// next robot in the same frame.
TEST_F(CombatWorld, AKillMovesTheCounterAndTheBannerOnAtOnce) {
    loadLevel(3);
    auto& banner = component<engine::Text>("/Canvas/HUD/Banner/Text");
    ASSERT_EQ(banner.text, "Destroy the first robot");
    component<Health>("/Levels/L3/Enemy1").TakeDamage(1000);
    EXPECT_EQ(banner.text, "Destroy the second robot");
    EXPECT_EQ(GameManager::Instance().victimCounter(), 1);
    EXPECT_EQ(component<engine::Text>("/Canvas/HUD/Counter/Done").text, "1");
}

}  // namespace

namespace {

// The buzz in the player's hands: a hit taken in proportion to it, the player's own end
// longest and strongest, an enemy robot going down lightly; none with "feedback" off.
TEST_F(CombatWorld, HitsAndDeathsBuzzThePlayersHandsWhenFeedbackIsOn) {
    load("arena.json");
    auto& input = engine::Input::of(*e);
    (void)input.takeRumble();
    playerHealth().TakeDamage(10);
    auto hit = input.takeRumble();
    ASSERT_TRUE(hit.has_value());
    EXPECT_FLOAT_EQ(hit->strength, 0.25f);
    EXPECT_DOUBLE_EQ(hit->seconds, 0.12);
    EXPECT_EQ(count("rumble: 0.25 for 0.12 s"), 1) << "headless, the buzz is a debug line";

    // Two hits before the runner takes them: the stronger one is played.
    playerHealth().TakeDamage(4);
    playerHealth().TakeDamage(30);
    EXPECT_FLOAT_EQ(input.takeRumble()->strength, 0.75f);

    enemyHealth().TakeDamage(1000);
    auto kill = input.takeRumble();
    ASSERT_TRUE(kill.has_value());
    EXPECT_FLOAT_EQ(kill->strength, 0.45f);

    playerHealth().TakeDamage(1000);
    auto death = input.takeRumble();
    ASSERT_TRUE(death.has_value());
    EXPECT_FLOAT_EQ(death->strength, 1.0f);
    EXPECT_DOUBLE_EQ(death->seconds, 0.5);
    EXPECT_FALSE(input.takeRumble().has_value()) << "taken once";
}

TEST_F(CombatWorld, NoBuzzWithFeedbackOff) {
    load("arena.json");
    player_options::set(*e, player_options::Option::Feedback, 0);
    auto& input = engine::Input::of(*e);
    (void)input.takeRumble();
    playerHealth().TakeDamage(30);
    enemyHealth().TakeDamage(1000);
    EXPECT_FALSE(input.takeRumble().has_value());
    EXPECT_EQ(count("rumble:"), 0);
}

}  // namespace
