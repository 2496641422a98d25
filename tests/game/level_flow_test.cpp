// Whole levels driven headless: set-up, the instruction pause, objectives, banner, HUD
// counter, the timer, the outcome two seconds after a deciding check, the reward and the
// panel buttons.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/bootstrap.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/scene/inspect.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"
#include "game_process.h"

namespace {

// These tests run whole levels without a window: a fixture with three levels is loaded, frames are
// stepped by hand at 60 per second, and the results are read from the log, the store and the
// scene. A deciding check starts a two-second wait on the game's clock, after which the outcome
// pays, logs and stops that clock, so many tests turn on what happens inside that window. The path
// is built from the test directory, so the working directory does not matter.
const std::string kFixture = std::string(BAYGUARD_TEST_DIR) + "/fixtures/levels.json";

class LevelFlow : public ::testing::Test {
protected:
    void SetUp() override { e = game_test::freshGame(); }
    void TearDown() override {
        // The engine goes first, while the game state its components may still reach exists; only
        // then is that state forgotten, so nothing leaks into the next test.
        e.reset();
        game_test::forgetGameState();
    }
    // Loads the fixture as a level scene and runs its first frame; `level` chosen
    // through the front end, or the scene's own start level when 0.
    LevelManager& start(int level = 0) {
        // With level 0 the game manager is left untouched, so the scene's own start level applies,
        // or whatever a test has put there itself.
        if (level > 0) {
            GameManager::Instance().CurrentLevel = level;
            GameManager::Instance().SessionStatus = 1;
        }
        engine::SceneManager::of(*e).loadFileNow(kFixture);
        // The controller sets up its level in this first frame, so callers get it with the level
        // already chosen and the panel up.
        e->frame(1.0 / 60);
        LevelManager* lm = LevelManager::Instance();
        EXPECT_NE(lm, nullptr);
        return *lm;
    }
    void run(double seconds) {
        // Rounding matters because a product such as 0.95 * 60 may come out a hair under 57, and
        // plain truncation would then drop a frame.
        int n = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < n; ++i) e->frame(1.0 / 60);
    }
    void pressK() {
        engine::Input* input = &engine::Input::of(*e);
        engine::InputEvent down;
        down.kind = engine::InputEvent::Kind::Key;
        down.key = engine::Key::K;
        down.down = true;
        input->push(down);
        // The key is down for exactly this one frame. The release is pushed afterwards and waits
        // for the next frame, so a press costs one frame of game time.
        e->frame(1.0 / 60);
        down.down = false;
        input->push(down);
    }
    [[nodiscard]] int count(const std::string& needle) const {
        int n = 0;
        // Lines are counted, not occurrences: a line that holds the text twice adds one.
        for (const auto& l : e->log().lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
    // This reads the object's own flag, whatever its parents are. The path must exist, since the
    // result of find is used without a check.
    [[nodiscard]] bool active(const char* path) const { return e->scene()->find(path)->activeSelf(); }
    [[nodiscard]] std::string text(const char* path) const {
        return e->scene()->find(path)->getComponent<engine::Text>()->text;
    }
    std::unique_ptr<engine::Engine> e;
};

TEST_F(LevelFlow, WithoutTheFrontEndTheScenePlaysItsStartLevelPausedBehindItsInstruction) {
    LevelManager& lm = start();
    e->frame(1.0 / 60);
    EXPECT_EQ(lm.Current, 2);
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
    EXPECT_TRUE(active("/Levels/L2"));
    EXPECT_FALSE(active("/Levels/L1"));
    EXPECT_TRUE(active("/Canvas/Instruction"));
    EXPECT_EQ(text("/Canvas/Instruction/Text"), "Level two");
    EXPECT_EQ(e->timeScale(), 0.0);
    EXPECT_TRUE(engine::Audio::of(*e).paused());
    EXPECT_FLOAT_EQ(e->scene()->find("/Player")->transform.position().x, 2.0f);
    EXPECT_EQ(text("/Canvas/Total"), "3");
    EXPECT_EQ(text("/Canvas/Banner"), "first");
    EXPECT_TRUE(active("/Canvas/Timer"));
    EXPECT_EQ(count("analytics: GameStarted_2"), 1);
    // Hiding the panel is what starts play: the time scale goes from 0 to 1 here.
    lm.HideInstruction();
    EXPECT_EQ(e->timeScale(), 1.0);
    EXPECT_FALSE(active("/Canvas/Instruction"));
}

TEST_F(LevelFlow, ChosenLevelDressesThePlayerInTheChosenSkin) {
    // The skin is chosen before the level starts, because the materials are dressed during its
    // set-up.
    GameManager::Instance().vehicleSelected = 2;
    LevelManager& lm = start(1);
    EXPECT_EQ(lm.Current, 1);
    EXPECT_FALSE(active("/Canvas/Timer")) << "level one has no clock";
    EXPECT_EQ(lm.mat[0]->mainTexture, lm.roboTex[2]);
    EXPECT_EQ(lm.mat[1]->mainTexture, lm.jetskiTex[2]);
}

TEST_F(LevelFlow, LevelOneOpensWithItsCutsceneWhichShowsTheInstructionAgain) {
    LevelManager& lm = start(1);
    e->frame(1.0 / 60);
    EXPECT_TRUE(active("/Cutscene"));
    EXPECT_FALSE(active("/Canvas/Instruction")) << "the panel waits for the cutscene's end";
    EXPECT_EQ(e->timeScale(), 1.0) << "the clock runs for the cutscene";
    // The panel was announced once at set-up. The cutscene ends between 6.4 and 6.6 seconds, and
    // the second announcement comes with its end.
    run(6.4);
    EXPECT_EQ(count("showing instruction"), 1);
    run(0.2);
    EXPECT_EQ(count("showing instruction"), 2);
    EXPECT_FALSE(active("/Cutscene"));
    EXPECT_TRUE(active("/Canvas/Instruction"));
    EXPECT_EQ(e->timeScale(), 0.0);
    (void)lm;
}

TEST_F(LevelFlow, KeyKWinsTwoSecondsLaterPaysAndAdvancesTheFurthestLevel) {
    LevelManager& lm = start(1);
    // The panel has to go first: while it is up the clock stands still, and the two-second wait
    // would never pass.
    lm.HideInstruction();
    pressK();
    EXPECT_EQ(count("analytics: GameCompleted_1"), 0);
    // The two checks, at 1.9 and 2.1 seconds after the press, enclose the moment the outcome is
    // due.
    run(1.9);
    EXPECT_EQ(count("analytics: GameCompleted_1"), 0);
    run(0.2);
    EXPECT_EQ(count("analytics: GameCompleted_1"), 1);
    EXPECT_TRUE(active("/Canvas/LevelComplete"));
    EXPECT_FALSE(active("/Canvas/Minimap"));
    EXPECT_EQ(e->timeScale(), 0.0);
    EXPECT_EQ(e->store().getInt("coins", 0), 200);
    // The default for a missing key is 1, so a 2 can only come from a write.
    EXPECT_EQ(e->store().getInt("level", 1), 2);
    EXPECT_FALSE(e->scene()->find("/Audio/Music")->activeSelf());
}

TEST_F(LevelFlow, TimerShowsItsFullTimeThenCountsDownTurnsRedAndLosesExactlyAtZero) {
    LevelManager& lm = start(2);
    EXPECT_EQ(text("/Canvas/Timer/Text"), "00:20") << "the whole time shows behind the panel";
    // Three seconds of frames pass with a time scale of 0, so the timer gets no time to count.
    run(3);
    EXPECT_EQ(text("/Canvas/Timer/Text"), "00:20") << "and stands still while it is up";
    lm.HideInstruction();
    run(0.95);
    EXPECT_EQ(text("/Canvas/Timer/Text"), "00:20") << "the first second of play is the player's";
    // This is 1.05 seconds into play: the first tick comes after a full second, not as soon as the
    // panel closes.
    run(0.1);
    EXPECT_EQ(text("/Canvas/Timer/Text"), "00:19");
    // At 5.05 seconds five ticks have passed, 20 - 5 = 15, and by now the text is red and the
    // countdown sound is on.
    run(4.0);
    EXPECT_EQ(text("/Canvas/Timer/Text"), "00:15");
    auto* t = e->scene()->find("/Canvas/Timer/Text")->getComponent<engine::Text>();
    EXPECT_EQ(t->color, engine::Color::red());
    EXPECT_TRUE(active("/Audio/Countdown"));
    // This brings play to 19.85 seconds, just short of the twentieth tick, so one second still
    // shows and nothing is lost.
    run(14.8);
    EXPECT_EQ(text("/Canvas/Timer/Text"), "00:01");
    EXPECT_FALSE(GameManager::Instance().lost());
    // At 20.05 seconds the timer reaches zero and the level is lost at once, but the panel and the
    // event still wait the usual two seconds.
    run(0.2);
    EXPECT_EQ(text("/Canvas/Timer/Text"), "00:00");
    EXPECT_TRUE(GameManager::Instance().lost());
    EXPECT_FALSE(active("/Audio/Countdown"));
    run(2.05);
    EXPECT_EQ(count("analytics: GameFailed_2"), 1);
    EXPECT_TRUE(active("/Canvas/LevelFailed"));
    EXPECT_EQ(e->store().getInt("coins", 0), 0);
    // A defeat writes no progress: coins and level both read as their defaults.
    EXPECT_EQ(e->store().getInt("level", 1), 1);
}

TEST_F(LevelFlow, AFractionalTimeCountsAsTheNextWholeSecondAndRunsOut) {
    LevelManager& lm = start(3);  // 3.5 seconds in the record
    EXPECT_EQ(text("/Canvas/Timer/Text"), "00:04");
    EXPECT_GT(count("level 3: LevelTime 3.5 counts as 4 seconds"), 0);
    lm.HideInstruction();
    // At 3.9 seconds a limit of 3.5 would already have run out, so this shows that the rounded 4
    // is the one in force.
    run(3.9);
    EXPECT_FALSE(GameManager::Instance().lost());
    run(0.2);
    EXPECT_TRUE(GameManager::Instance().lost());
    EXPECT_FLOAT_EQ(lm.LevelTime, 0.0f);
    run(2.1);
    EXPECT_EQ(count("analytics: GameFailed_3"), 1);
}

TEST_F(LevelFlow, BannerStepsThroughDescriptionsAndSkipsNullEntries) {
    LevelManager& lm = start(2);
    lm.HideInstruction();
    EXPECT_EQ(text("/Canvas/Banner"), "first");
    GameManager::Instance().TaskComplete();
    EXPECT_EQ(text("/Canvas/Banner"), "first") << "a null description leaves the banner";
    // The three descriptions are "first", a null and "third". The first task reaches the null and
    // the second reaches "third".
    GameManager::Instance().TaskComplete();
    EXPECT_EQ(text("/Canvas/Banner"), "third");
    // These three tasks go past the end of the descriptions, which must leave the last text up.
    // Five tasks against three objectives bring the counter to 3 - 5 = -2, so it is not held at
    // zero.
    GameManager::Instance().TaskComplete();
    GameManager::Instance().TaskComplete();
    GameManager::Instance().TaskComplete();
    EXPECT_EQ(text("/Canvas/Banner"), "third");
    EXPECT_EQ(lm.Objectives, -2);
}

TEST_F(LevelFlow, TwoTasksInOneFramePayOnceWithOneEventAndOneSound) {
    LevelManager& lm = start(1);
    lm.HideInstruction();
    auto* fx = e->scene()->find("/Audio/FX")->getComponent<engine::AudioSource>();
    GameManager::Instance().TaskComplete();  // the last delivery
    lm.Objectives -= 1;                      // and an enemy killed in the same frame
    lm.OnLevelCheck();
    // The sound belongs to the check and not to the later outcome, so it can be counted before the
    // two seconds are over.
    EXPECT_EQ(fx->oneShotCount(), 1u);
    run(2.1);
    EXPECT_EQ(count("analytics: GameCompleted_1"), 1);
    EXPECT_EQ(e->store().getInt("coins", 0), 200);
    EXPECT_EQ(e->store().getInt("level", 1), 2);
}

TEST_F(LevelFlow, AnOutcomeNeverPaysAgainWhenTheClockRestarts) {
    e->store().setInt("level", 3);
    LevelManager& lm = start(3);
    lm.HideInstruction();
    pressK();
    run(1.0);
    lm.OnLevelCheck();  // a second check inside the window
    // Together with the second before it this makes 2.1 seconds from the win, so the first outcome
    // has arrived while a wait started by the second check would still have a second to go.
    run(1.1);
    EXPECT_TRUE(active("/Canvas/FinalComplete"));
    lm.NextLevel();  // on the final level this only starts the clock again
    // With the clock running again, five seconds give a leftover second outcome ample time to
    // appear, and still only one event and one reward may be there.
    run(5);
    EXPECT_EQ(count("analytics: GameCompleted_3"), 1);
    EXPECT_EQ(e->store().getInt("coins", 0), 200);
}

TEST_F(LevelFlow, ALaterSecondCheckWaitsBehindTheFirstOutcomesFrozenClock) {
    LevelManager& lm = start(1);
    lm.HideInstruction();
    GameManager::Instance().TaskComplete();
    // The first outcome is due at 2.0 seconds and one from the second check at 2.5. The clock
    // stops at 2.0, so the long run below never gets there.
    run(0.5);
    lm.OnLevelCheck();
    run(5);
    EXPECT_EQ(count("analytics: GameCompleted_1"), 1) << "the first outcome stops the clock the second waits on";
    EXPECT_EQ(e->store().getInt("coins", 0), 200);
}

// Whichever of a victory and a defeat is checked first decides the level.
TEST_F(LevelFlow, TheFirstDecidingCheckWinsTheWindow) {
    struct Case {
        const char* name;
        bool winFirst;
    };
    for (Case c : {Case{"death after the last delivery", true}, Case{"delivery after a death", false}}) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp once for the whole test, so each case makes its own fresh game
        // here; otherwise the log and the coins of the first case would count in the second.
        TearDown();
        SetUp();
        LevelManager& lm = start(1);
        lm.HideInstruction();
        auto win = [] { GameManager::Instance().TaskComplete(); };
        // TaskComplete runs the level check itself, while a death only sets the status, so the
        // check has to be called by hand.
        auto die = [&] {
            GameManager::Instance().GameStatus = "Loose";
            lm.OnLevelCheck();
        };
        if (c.winFirst) win(); else die();
        run(1.0);
        if (c.winFirst) die(); else win();
        // This makes 2.5 seconds from the first check and 1.5 from the second, so only the first
        // one's two seconds have passed.
        run(1.5);
        EXPECT_EQ(count("analytics: GameCompleted_1"), c.winFirst ? 1 : 0);
        EXPECT_EQ(count("analytics: GameFailed_1"), c.winFirst ? 0 : 1);
        EXPECT_EQ(e->store().getInt("coins", 0), c.winFirst ? 200 : 0);
        EXPECT_EQ(e->store().getInt("level", 1), c.winFirst ? 2 : 1);
        EXPECT_EQ(active("/Canvas/LevelComplete"), c.winFirst);
        EXPECT_EQ(active("/Canvas/LevelFailed"), !c.winFirst);
    }
}

TEST_F(LevelFlow, SwitchingTheControllerOffAndOnLeavesOneClock) {
    LevelManager& lm = start(2);
    lm.HideInstruction();
    // Two ticks have passed when the controller is switched off, so the old clock is in the middle
    // of its run.
    run(2.05);
    EXPECT_FLOAT_EQ(lm.LevelTime, 18.0f);
    // Switching off and on sets the level up from the beginning: the time is full again, the panel
    // is back and a second start is logged.
    lm.gameObject().setActive(false);
    lm.gameObject().setActive(true);  // the level is set up again, its panel up
    EXPECT_EQ(text("/Canvas/Timer/Text"), "00:20");
    lm.HideInstruction();
    run(3.05);
    // Three ticks from 20 leave 17. Had the old clock gone on beside the new one, the time would
    // have dropped twice a second, to 14.
    EXPECT_FLOAT_EQ(lm.LevelTime, 17.0f) << "one second per second";
    EXPECT_EQ(count("analytics: GameStarted_2"), 2);
}

TEST_F(LevelFlow, AStoredLevelBeyondTheTablePlaysTheNearestLevel) {
    // The values stand just past the table, far past it, at zero and below zero. Those above 3
    // play level 3 and the others level 1.
    for (int chosen : {99, 4, 0, -4}) {
        SCOPED_TRACE(chosen);
        TearDown();
        SetUp();
        e->store().setInt("level", 99);
        GameManager::Instance().CurrentLevel = chosen;
        GameManager::Instance().SessionStatus = 1;
        // start() is called without a level, since it would take 0 and -4 as no choice and must
        // not overwrite what was set above.
        LevelManager& lm = start();
        int nearest = chosen > 3 ? 3 : 1;
        EXPECT_EQ(lm.Current, nearest);
        EXPECT_EQ(GameManager::Instance().CurrentLevel, nearest);
        EXPECT_EQ(count("level " + std::to_string(chosen) + " is not one of the 3 levels: playing level " +
                        std::to_string(nearest)),
                  1);
        EXPECT_TRUE(active(nearest == 3 ? "/Levels/L3" : "/Levels/L1"));
        EXPECT_EQ(e->store().getInt("level", 1), 99) << "the store keeps what it had";
    }
}

TEST_F(LevelFlow, WinningTheLastLevelShowsTheFinalPanelAndKeepsTheLevel) {
    e->store().setInt("level", 3);
    LevelManager& lm = start(3);
    lm.HideInstruction();
    pressK();
    run(2.1);
    EXPECT_TRUE(active("/Canvas/FinalComplete"));
    EXPECT_FALSE(active("/Canvas/LevelComplete"));
    EXPECT_EQ(e->store().getInt("coins", 0), 200);
    // The stored level stays at 3: unlike an earlier level, the last one has no following level to
    // advance to.
    EXPECT_EQ(e->store().getInt("level", 1), 3);
    lm.NextLevel();
    EXPECT_EQ(e->timeScale(), 1.0);
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 3) << "there is no next level";
}

TEST_F(LevelFlow, RetryAfterAPauseComesBackRunningWithSoundOn) {
    LevelManager& lm = start(2);
    lm.HideInstruction();
    lm.PauseGame();
    EXPECT_EQ(e->timeScale(), 0.0);
    EXPECT_TRUE(engine::Audio::of(*e).paused());
    EXPECT_FALSE(active("/Canvas/Minimap"));
    EXPECT_EQ(count("analytics: GamePaused_2"), 1);
    // Retrying lifts the pause itself. Without that the reloaded level would inherit a stopped
    // clock and silent audio.
    lm.RetryLevel();
    EXPECT_EQ(e->timeScale(), 1.0);
    EXPECT_FALSE(engine::Audio::of(*e).paused());
    EXPECT_TRUE(active("/Canvas/Loading"));
    e->frame(1.0 / 60);  // the reload happens at the end of this frame
    e->frame(1.0 / 60);  // and the fresh controller starts in the next
    LevelManager* fresh = LevelManager::Instance();
    ASSERT_NE(fresh, nullptr);
    // The old controller went with its scene, so lm serves only for its address here and must not
    // be used to reach the object.
    EXPECT_NE(fresh, &lm);
    EXPECT_EQ(fresh->Current, 2) << "the same level again";
    EXPECT_TRUE(active("/Canvas/Instruction")) << "which opens with its instruction, as every level does";
    fresh->HideInstruction();
    EXPECT_EQ(e->timeScale(), 1.0);
    EXPECT_FALSE(engine::Audio::of(*e).paused());
    EXPECT_TRUE(active("/Canvas/Minimap"));
}

TEST_F(LevelFlow, NextLevelGoesToTheVehicleSelectWithTheNextLevelChosen) {
    LevelManager& lm = start(1);
    // The next level is chosen at once, but the scene changes only with the frame below, so the
    // two are checked separately.
    lm.NextLevel();
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
    EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
    e->frame(1.0 / 60);
    EXPECT_EQ(engine::SceneManager::of(*e).activeIndex(), 2);
}

// A designer's start level outside the table, or a timed level without a whole second,
// is refused when the scene loads, naming the file, the value and why.
TEST_F(LevelFlow, TheLoaderRefusesLevelValuesThatCannotBePlayed) {
    struct Case {
        const char* what;
        const char* manager;
        const char* message;
    };
    const char* three = R"("Levels":[{"Objective":1},{"Objective":1},{"Objective":1}])";
    std::string threeTimed = R"("Levels":[{"Objective":1,"isTimeBased":true,"LevelTime":0.5}])";
    std::string s1 = std::string(R"("StartLevel":4,)") + three;
    std::string s2 = std::string(R"("StartLevel":0,)") + three;
    const std::string& s3 = threeTimed;
    std::string s4 = R"("StartLevel":7)";  // no table at all: nothing to hold it to
    // The cases keep plain pointers into the strings above, so those strings have to outlive the
    // loop and cannot be built in place as temporaries. An empty message marks the one case that
    // must load.
    const Case cases[] = {
        {"past the table", s1.c_str(),
         "levels.json: /objects/0/components/0/StartLevel: StartLevel 4 is not a level: the level table has 3 records "
         "(1..3)"},
        {"before the table", s2.c_str(),
         "levels.json: /objects/0/components/0/StartLevel: StartLevel 0 is not a level: the level table has 3 records "
         "(1..3)"},
        {"half a second", s3.c_str(),
         "levels.json: /objects/0/components/0/Levels/0/LevelTime: a timed level needs a LevelTime of at least 1 "
         "second"},
        {"no table", s4.c_str(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The document holds one object with one component, which is why every expected message
        // points to /objects/0/components/0. The case's text is spliced in as the remaining fields
        // of that component.
        std::string doc = std::string(R"({"format":"bayguard-scene/1","name":"L","objects":[{"name":"Level","components":[{"type":"LevelManager",)") +
                          c.manager + "}]}]}";
        try {
            auto scene = engine::buildScene(*e, nlohmann::json::parse(doc), "levels.json");
            // This is reached only when nothing was thrown, so it fails for every case that
            // expected a message. The case without a table fails the other way, in the handler,
            // should the loader refuse it.
            EXPECT_STREQ(c.message, "") << "loaded";
        } catch (const engine::SceneError& err) {
            EXPECT_EQ(std::string(err.what()), c.message);
        }
    }
}

}  // namespace
