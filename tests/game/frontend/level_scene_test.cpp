// The game's own level scene as a player meets it: the banner and the HUD counter in a
// combat level, and the counter's icon in both kinds of level.
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend_fixture.h"
#include "game/level/level_manager.h"
#include "game/player/patrol.h"
#include "game/progress/tutorial_progress.h"

namespace {

class LevelScene : public FrontEnd {
protected:
    LevelManager& play(int level) {
        GameManager::Instance().CurrentLevel = level;
        GameManager::Instance().SessionStatus = 1;
        loadScene(4);
        frame();
        LevelManager* lm = LevelManager::Instance();
        if (!lm) throw std::runtime_error("no level controller");
        return *lm;
    }
    [[nodiscard]] std::string text(std::string_view path) const { return component<engine::Text>(path).text; }
};

// A picture has a figure on a clear ground: some pixels see-through, some not.
bool isAPicture(const std::shared_ptr<engine::Sprite>& s) {
    if (!s || !s->texture) return false;
    bool clear = false, solid = false;
    const auto& px = s->texture->rgba;
    for (std::size_t i = 3; i < px.size(); i += 4) (px[i] < 32 ? clear : solid) = true;
    return clear && solid;
}

TEST_F(LevelScene, ACombatKillStepsTheBannerAndTheCounterAtOnce) {
    LevelManager& lm = play(3);
    const Level_Data& record = lm.Levels[2];
    ASSERT_FALSE(record.isRescueLevel);
    ASSERT_GE(record.objectiveDescription.size(), 2u);
    lm.HideInstruction();
    frame();
    EXPECT_EQ(text("/Canvas/HUD/Banner/Text"), *record.objectiveDescription[0]);
    EXPECT_EQ(text("/Canvas/HUD/Counter/Done"), "0");
    auto robots = record.LevelObject->getComponentsInChildren<Patrol>();
    ASSERT_FALSE(robots.empty());
    run(0.5);  // between two once-a-second refreshes of the counter
    robots[0]->Die();
    frame();
    EXPECT_EQ(text("/Canvas/HUD/Banner/Text"), *record.objectiveDescription[1]) << "the banner's second step";
    EXPECT_EQ(text("/Canvas/HUD/Counter/Done"), "1") << "the counter in the frame of the kill";
    EXPECT_EQ(lm.Objectives, record.Objective - 1);
}

TEST_F(LevelScene, TheCounterIconShowsWhatIsCounted) {
    LevelManager& rescue = play(1);
    ASSERT_GE(rescue.victim.size(), 2u);
    auto civilian = component<engine::Image>("/Canvas/HUD/Counter/Icon").sprite;
    EXPECT_EQ(civilian, rescue.victim[0]);
    EXPECT_TRUE(isAPicture(civilian)) << "a picture, not a plain square";
    LevelManager& combat = play(3);
    auto robot = component<engine::Image>("/Canvas/HUD/Counter/Icon").sprite;
    EXPECT_EQ(robot, combat.victim[1]);
    EXPECT_TRUE(isAPicture(robot));
    EXPECT_NE(civilian->texture, robot->texture);
}

// Level 1 opens on its own cameras over the bay with the HUD out of sight and out of
// reach; the level's camera and HUD come back with the instruction panel.
TEST_F(LevelScene, TheOpeningCutsceneShowsItsShotsWithTheHudOutOfReach) {
    e->store().setInt(tutorial_progress::kTutorialDone, 1);  // played before: no tutorial after the cutscene
    play(1);
    frame();
    EXPECT_EQ(&engine::Camera::main(*e)->gameObject(), &object("/Cutscene/Shot1"));
    EXPECT_EQ(component<engine::CanvasGroup>("/Canvas/HUD").alpha, 0.0f);
    EXPECT_FALSE(click("/Canvas/HUD/PauseButton")) << "a hidden button takes no press";
    EXPECT_FALSE(active("/Canvas/Instruction"));
    engine::Vec3 start = object("/Cutscene/Shot1").transform.position();
    run(1.0);
    EXPECT_GT(engine::distance(object("/Cutscene/Shot1").transform.position(), start), 5.0f) << "the first shot sweeps";
    run(1.1);
    EXPECT_EQ(&engine::Camera::main(*e)->gameObject(), &object("/Cutscene/Shot2"));
    run(4.3);
    EXPECT_TRUE(active("/Cutscene")) << "6.4 s in";
    run(0.2);
    EXPECT_FALSE(active("/Cutscene"));
    EXPECT_EQ(&engine::Camera::main(*e)->gameObject(), &object("/Cameras/JetSkiCam")) << "the level's camera again";
    EXPECT_EQ(component<engine::CanvasGroup>("/Canvas/HUD").alpha, 1.0f);
    EXPECT_TRUE(active("/Canvas/Instruction"));
    EXPECT_EQ(e->timeScale(), 0.0);
    EXPECT_TRUE(click("/Canvas/Instruction/Close"));
    EXPECT_TRUE(click("/Canvas/HUD/PauseButton"));
}

}  // namespace
