// Level 1's tutorial on a small scene: when it opens, its panels and their timing, the
// spots, the spot and robot handlers with the bike's hand brake, the message sequencer,
// and the hand-over (or skip) into the normal start of level 1.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/motorbike.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/level/close_tutorial_instruction.h"
#include "game/level/game_tutorial.h"
#include "game/level/level_manager.h"
#include "game/level/tutorial_manager.h"
#include "game/player/character.h"
#include "game/progress/game_manager.h"
#include "game/progress/tutorial_progress.h"
#include "../game_process.h"

namespace {

const std::string kFixture = std::string(BAYGUARD_TEST_DIR) + "/fixtures/tutorial.json";
const char* const kIcons[] = {"Robot", "Fly", "Timer", "Map", "Go", "Reverse", "LeftRight", "Shoot", "Reticle"};

class Tutorial : public ::testing::Test {
protected:
    void SetUp() override {
        TutorialManager::resetInstance();
        e = game_test::freshGame();
    }
    void TearDown() override {
        e.reset();
        game_test::forgetGameState();
        TutorialManager::resetInstance();
    }
    // Loads the fixture with `level` chosen as the level select would, and runs two
    // frames: the scene's start and the starter's turn.
    void start(int level = 1) {
        GameManager::Instance().CurrentLevel = level;
        GameManager::Instance().SessionStatus = 1;
        engine::SceneManager::of(*e).loadFileNow(kFixture);
        run(2.0 / 60);
    }
    void run(double seconds) {
        int n = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < n; ++i) e->frame(1.0 / 60);
    }
    [[nodiscard]] engine::GameObject& object(const std::string& path) const { return *e->scene()->find(path); }
    [[nodiscard]] bool active(const std::string& path) const { return object(path).activeSelf(); }
    [[nodiscard]] TutorialManager& tutorial() const { return *object("/Tutorial").getComponent<TutorialManager>(); }
    [[nodiscard]] GameTutorial& messages() const { return *object("/Tutorial/Messages").getComponent<GameTutorial>(); }
    [[nodiscard]] LevelManager& level() const { return *object("/Level").getComponent<LevelManager>(); }
    [[nodiscard]] int count(const std::string& needle) const {
        int n = 0;
        for (const auto& l : e->log().lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
    [[nodiscard]] engine::Vec3 jetSki() const { return object("/Player/JetSki").transform.position(); }
    // Moves a kinematic body along z to `z`, a unit a frame, so the trigger sees it pass.
    void slide(const std::string& path, float z) {
        engine::Transform& t = object(path).transform;
        while (std::abs(t.position().z - z) > 0.5f) {
            engine::Vec3 p = t.position();
            p.z += p.z < z ? 1.0f : -1.0f;
            t.setPosition(p);
            e->frame(1.0 / 60);
        }
    }
    std::unique_ptr<engine::Engine> e;
};

TEST_F(Tutorial, LevelTwoOrLaterIsNeverTouched) {
    start(2);
    run(1);
    EXPECT_FALSE(active("/Tutorial"));
    EXPECT_EQ(count("tutorial: started"), 0);
    // Even a scene that switched the tutorial on would see no panel or icon change.
    object("/Tutorial").setActive(true);
    run(1);
    for (const char* icon : kIcons) EXPECT_FALSE(active(std::string("/Canvas/Icons/") + icon)) << icon;
    EXPECT_FALSE(active("/Canvas/P0"));
    EXPECT_FALSE(active("/Tutorial/Messages"));
    EXPECT_EQ(e->store().getInt(tutorial_progress::kTutorialDone, 0), 0);
}

TEST_F(Tutorial, TheFirstPlayOfLevelOneOpensWithTheTutorialAtItsSpawn) {
    start(1);
    run(0.1);
    EXPECT_EQ(count("tutorial: started"), 1);
    EXPECT_TRUE(active("/Tutorial"));
    for (const char* icon : kIcons) EXPECT_TRUE(active(std::string("/Canvas/Icons/") + icon)) << icon;
    EXPECT_TRUE(active("/Canvas/P0"));
    EXPECT_FALSE(active("/Canvas/P1"));
    EXPECT_EQ(tutorial().lastIndex, 0);
    EXPECT_TRUE(active("/Canvas/Msg/M0"));
    EXPECT_EQ(messages().x, 1);
    EXPECT_TRUE(messages().nextMsg);
    // The level's own start waits for the hand-over: no panel, no clock, no banner.
    EXPECT_FALSE(active("/Canvas/Instruction"));
    EXPECT_FALSE(active("/Canvas/Banner"));
    EXPECT_FALSE(level().isInvoking("GameTimer"));
    EXPECT_EQ(e->timeScale(), 1.0);
    EXPECT_EQ(jetSki(), (engine::Vec3{0, 0, -60}));
    EXPECT_EQ(level().Objectives, 2);  // the level's one, and the tutorial's lesson
    // Its civilians too: one rescued during the lessons would be missing from the level.
    EXPECT_FALSE(active("/Levels/L1"));
}

TEST_F(Tutorial, FinishedOrSkippedItStaysAwayUntilAskedForAgain) {
    e->store().setInt(tutorial_progress::kTutorialDone, 1);
    start(1);
    run(0.5);
    EXPECT_EQ(count("tutorial: started"), 0);
    EXPECT_FALSE(active("/Tutorial"));
    EXPECT_TRUE(active("/Canvas/Instruction"));

    tutorial_progress::askAgain();
    start(1);
    EXPECT_EQ(count("tutorial: started"), 1);
    // The request is used up by the run it opened.
    EXPECT_FALSE(tutorial_progress::takeTurn());
}

TEST_F(Tutorial, APanelComesUpSixTenthsOfASecondAfterItsRequest) {
    start(1);
    object("/Canvas/P0").getComponent<CloseTutorialInstruction>()->OnClick_Close();
    EXPECT_FALSE(active("/Canvas/P0"));
    EXPECT_EQ(count("clicked on close tutorial instruction with index 1"), 1);
    run(0.55);
    EXPECT_FALSE(active("/Canvas/P1"));
    EXPECT_EQ(tutorial().lastIndex, 0);
    run(0.1);
    EXPECT_TRUE(active("/Canvas/P1"));
    EXPECT_EQ(tutorial().lastIndex, 1);

    // A negative index only closes the panel; one past the end shows nothing and leaves
    // lastIndex alone.
    object("/Canvas/P1").getComponent<CloseTutorialInstruction>()->OnClick_Close();
    tutorial().NextInstruction(3);
    run(1);
    EXPECT_FALSE(active("/Canvas/P1"));
    EXPECT_FALSE(active("/Canvas/P2"));
    EXPECT_EQ(tutorial().lastIndex, 1);
    EXPECT_TRUE(active("/Tutorial"));
}

TEST_F(Tutorial, ReturnOnTheKeyboardClosesThePanelThatIsUp) {
    start(1);
    engine::InputEvent key;
    key.kind = engine::InputEvent::Kind::Key;
    key.key = engine::Key::Return;
    key.down = true;
    engine::Input::of(*e).push(key);
    run(1.0 / 60);
    EXPECT_FALSE(active("/Canvas/P0"));
    run(0.7);
    EXPECT_TRUE(active("/Canvas/P1"));
}

TEST_F(Tutorial, EachSpotFiresOnceAndOnlyForThePlayer) {
    start(1);
    slide("/Stranger", -60);  // a stranger standing still is no one
    object("/Stranger").transform.setPosition({0, 0, 0});
    slide("/Stranger", 40);
    EXPECT_EQ(count("On Spot"), 0);
    EXPECT_TRUE(active("/Tutorial/Spot"));

    slide("/Player/JetSki", 40);
    EXPECT_EQ(count("On Spot"), 1);
    EXPECT_EQ(count("spot fired"), 1);
    EXPECT_FALSE(active("/Tutorial/Spot"));
    slide("/Player/JetSki", 0);
    slide("/Player/JetSki", 40);
    EXPECT_EQ(count("spot fired"), 1);

    // A spot the scene left unbound ignores the player.
    slide("/Player/JetSki", -40);
    EXPECT_EQ(count("On Spot"), 1);
    EXPECT_TRUE(active("/Tutorial/Unbound"));
}

TEST_F(Tutorial, TheSpotAndRobotHandlersAdvanceAndRevealInTheirOrder) {
    start(1);
    Character& hub = *Character::Instance();
    auto* bike = object("/Player").getComponentInChildren<engine::Motorbike>(true);
    ASSERT_NE(bike, nullptr);
    for (const char* icon : {"LeftRight", "Shoot", "Reticle", "Robot"}) object(std::string("/Canvas/Icons/") + icon).setActive(false);

    tutorial().OnEnter_Spot1();
    EXPECT_FALSE(hub.enableAutoAim);
    EXPECT_FALSE(bike->handBrake);  // pulled for the request, released after it
    EXPECT_TRUE(active("/Canvas/Icons/LeftRight"));
    EXPECT_FALSE(active("/Canvas/Icons/Shoot"));
    run(0.7);
    EXPECT_EQ(tutorial().lastIndex, 1);
    EXPECT_TRUE(active("/Canvas/P1"));

    bike->handBrake = true;
    tutorial().OnEnter_Spot2();
    EXPECT_TRUE(hub.enableAutoAim);
    EXPECT_FALSE(bike->handBrake);
    EXPECT_TRUE(active("/Canvas/Icons/Shoot"));
    EXPECT_TRUE(active("/Canvas/Icons/Reticle"));
    run(0.7);
    EXPECT_EQ(tutorial().lastIndex, 2);

    tutorial().OnEnter_Spot3();
    EXPECT_TRUE(active("/Canvas/Icons/Robot"));
    EXPECT_TRUE(active("/Tutorial/Robot1"));
    EXPECT_FALSE(active("/Tutorial/Robot2"));
    tutorial().OnDestroy_Robot1();
    EXPECT_TRUE(active("/Tutorial/Robot2"));
    run(0.7);
    // An advance counts on by itself, even where no panel follows (3 and 4 lie beyond
    // the fixture's three).
    EXPECT_EQ(tutorial().lastIndex, 4);
}

TEST_F(Tutorial, TheHandOverComesSixSecondsAfterTheLastRequestAndStartsLevelOne) {
    start(1);
    tutorial().NextInstruction(2);
    run(0.65);
    EXPECT_TRUE(active("/Canvas/P2"));
    tutorial().NextInstruction(2);  // asked for twice: one hand-over all the same
    run(5.2);
    EXPECT_TRUE(active("/Tutorial"));
    EXPECT_EQ(count("analytics: GameStarted_1"), 1);
    run(0.2);
    EXPECT_FALSE(active("/Tutorial"));
    EXPECT_EQ(count("tutorial: finished"), 1);
    EXPECT_EQ(e->store().getInt(tutorial_progress::kTutorialDone, 0), 1);
    // The normal start of level 1: at its spawn, its panel up over a frozen game.
    EXPECT_EQ(count("analytics: GameStarted_1"), 2);
    EXPECT_EQ(jetSki(), (engine::Vec3{5, 0, 5}));
    EXPECT_TRUE(active("/Canvas/Instruction"));
    EXPECT_TRUE(active("/Canvas/Banner"));
    EXPECT_EQ(e->timeScale(), 0.0);
    EXPECT_EQ(level().Objectives, 1);
    EXPECT_TRUE(level().isInvoking("GameTimer"));

    // One clock: ten seconds of play take ten seconds off.
    level().HideInstruction();
    run(0.5);
    float before = level().LevelTime;
    run(10);
    EXPECT_FLOAT_EQ(before - level().LevelTime, 10);
    EXPECT_EQ(count("tutorial: finished"), 1);
    EXPECT_EQ(count("analytics: GameStarted_1"), 2);
}

TEST_F(Tutorial, SkippingHandsOverAtOnceAndLeavesNothingPending) {
    start(1);
    tutorial().NextInstruction(2);  // a hand-over already scheduled
    run(0.3);
    tutorial().SkipTutorial();
    EXPECT_FALSE(active("/Tutorial"));
    EXPECT_EQ(count("tutorial: skipped"), 1);
    EXPECT_EQ(e->store().getInt(tutorial_progress::kTutorialDone, 0), 1);
    EXPECT_EQ(jetSki(), (engine::Vec3{5, 0, 5}));
    EXPECT_TRUE(active("/Canvas/Instruction"));
    EXPECT_TRUE(active("/Levels/L1")) << "the level's content is back with its normal start";
    level().HideInstruction();
    run(8);
    EXPECT_FALSE(active("/Canvas/P2"));
    EXPECT_EQ(count("analytics: GameStarted_1"), 2);
    EXPECT_EQ(count("tutorial: finished"), 0);
}

TEST_F(Tutorial, TheMessagesFollowTheirStepsAndTheLastCountsOneObjective) {
    start(1);
    GameTutorial& m = messages();
    m.ShowInstruction(0);  // out of order: the first step is 1
    m.ShowInstruction(2);
    EXPECT_TRUE(active("/Canvas/Msg/M0"));
    EXPECT_EQ(m.x, 1);

    m.ShowInstruction(1);
    EXPECT_FALSE(active("/Canvas/Msg/M0"));
    EXPECT_FALSE(active("/Canvas/Msg"));
    EXPECT_FALSE(m.nextMsg);
    EXPECT_EQ(m.x, 2);
    m.ShowInstruction(2);  // no message is up yet
    EXPECT_EQ(m.x, 2);
    run(2.9);
    EXPECT_FALSE(active("/Canvas/Msg/M1"));
    run(0.2);
    EXPECT_TRUE(active("/Canvas/Msg/M1"));
    EXPECT_TRUE(m.nextMsg);

    int objectives = level().Objectives;
    m.ShowInstruction(2);  // the last of two messages
    run(2.9);
    EXPECT_EQ(level().Objectives, objectives);
    run(0.2);
    EXPECT_EQ(level().Objectives, objectives - 1);
    EXPECT_FALSE(m.nextMsg);
    run(5);
    EXPECT_EQ(level().Objectives, objectives - 1);
    EXPECT_EQ(count("analytics: GameCompleted_1"), 0);  // the tutorial's lesson, not the level
}

TEST_F(Tutorial, ThePlayersFirstThrottleIsTheFirstStepButNotWhilePaused) {
    start(1);
    engine::Input* input = &engine::Input::of(*e);
    e->setTimeScale(0);  // the pause panel is up
    input->setVirtualAxis("Forward", 1);
    run(0.5);
    EXPECT_EQ(messages().x, 1);
    EXPECT_EQ(e->timeScale(), 0.0);
    e->setTimeScale(1);
    run(1.0 / 60);
    EXPECT_EQ(messages().x, 2);
    EXPECT_FALSE(active("/Canvas/Msg/M0"));
}

}  // namespace
