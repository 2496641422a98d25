// The level select: every level open, the chosen level written for the level scene, the
// five-second loading panel before the vehicle select loads, and the two ways back.
#include <algorithm>
#include <string>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend_fixture.h"
#include "game/frontend/level_select.h"
#include "game/frontend/screen_helpers.h"

namespace {

constexpr int kLevelSelect = 3;

class LevelSelectTest : public FrontEnd {
protected:
    LevelSelect& open() {
        loadScene(kLevelSelect);
        return component<LevelSelect>("/Select");
    }
    [[nodiscard]] float bar() const { return component<engine::Image>("/Canvas/Loading/Bar/Fill").fillAmount(); }
};

TEST_F(LevelSelectTest, EveryLevelButtonIsOpenWhateverTheFurthestLevel) {
    // A low furthest level is stored on purpose: if the buttons were locked by progress, those
    // from level 3 up would fail here.
    store().setInt("level", 2);
    LevelSelect& select = open();
    ASSERT_EQ(select.LevelButtons.size(), 15u);
    for (auto& b : select.LevelButtons) EXPECT_TRUE(b->interactable) << b->gameObject().path();
    EXPECT_EQ(count("analytics: Level_Selection"), 1);
    EXPECT_EQ(e->timeScale(), 1.0);
}

TEST_F(LevelSelectTest, ChoosingALevelRecordsItAndShowsItsObjective) {
    LevelSelect& select = open();
    EXPECT_FALSE(active("/Canvas/Objective"));
    ASSERT_TRUE(click("/Canvas/Levels/Level7"));
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.CurrentLevel, 7);
    EXPECT_EQ(gm.SessionStatus, 1);
    EXPECT_TRUE(active("/Canvas/Objective"));
    EXPECT_TRUE(active("/Canvas/Start"));
    // Levels count from 1 and the lists from 0, so level 7 reads entry 6 of both the texts and the
    // pictures.
    EXPECT_EQ(component<engine::Text>("/Canvas/Objective/Text").text, select.obj[6]);
    EXPECT_EQ(component<engine::Image>("/Canvas/Objective/Picture").sprite, select.levels[6]);
    // Clicked while the objective panel for level 7 is still up, so the level buttons have to stay
    // within reach behind it.
    ASSERT_TRUE(click("/Canvas/Levels/Level2"));
    EXPECT_EQ(gm.CurrentLevel, 2);
    EXPECT_EQ(component<engine::Text>("/Canvas/Objective/Text").text, select.obj[1]) << "another choice replaces the panel";
}

struct Furthest {
    int stored;  // 0: nothing stored yet
    int played;
    friend void PrintTo(const Furthest& f, std::ostream* os) { *os << "stored " << f.stored; }
};

class ContinueButton : public LevelSelectTest, public ::testing::WithParamInterface<Furthest> {};

TEST_P(ContinueButton, PlaysTheFurthestLevelReached) {
    // For 0 the key is left absent instead of storing a zero, so this row covers a new player, who
    // is sent to level 1.
    if (GetParam().stored) store().setInt("level", GetParam().stored);
    open();
    ASSERT_TRUE(click("/Canvas/Continue"));
    EXPECT_EQ(GameManager::Instance().CurrentLevel, GetParam().played);
    EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
    EXPECT_TRUE(active("/Canvas/Objective"));
}

INSTANTIATE_TEST_SUITE_P(Progress, ContinueButton,
                         ::testing::Values(Furthest{0, 1}, Furthest{5, 5}, Furthest{12, 12}));

TEST_F(LevelSelectTest, ADesignersOverrideIsWrittenOverTheStoredLevel) {
    store().setInt("level", 3);
    // The scene holds nothing but the component, so LevelSelect has to start and play without any
    // buttons, texts or panels assigned. That is also why PlayGame is called directly below.
    std::string fixture = R"({ "format": "bayguard-scene/1", "name": "Override", "objects": [
        { "name": "Select", "components": [ { "type": "LevelSelect", "levelOverride": 9 } ] } ] })";
    loadFixture(fixture);
    EXPECT_EQ(store().getInt("level", 0), 9);
    component<LevelSelect>("/Select").PlayGame();
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 9);
}

// Reads the loading bar at the end of every frame the level select is up, so the last
// value it showed before the vehicle select took over can be checked.
class BarProbe : public engine::System {
public:
    explicit BarProbe(engine::Engine& e) : e_(e) {}
    void lateUpdate() override {
        engine::Scene* s = e_.scene();
        // Recording stops once another scene is up, so the last entry in `seen` stays the final
        // frame of the level select.
        if (!s || s->name != "LevelSelect") return;
        if (engine::GameObject* fill = s->find("/Canvas/Loading/Bar/Fill")) {
            seen.push_back({e_.time().time, fill->getComponent<engine::Image>()->fillAmount()});
            // Stays true once a log line with this ending has appeared, and the log is no longer
            // searched after that. The count below is not updated from that frame on, so it is
            // also the index in `seen` of the first frame with the line.
            here = here || std::any_of(e_.log().lines().begin(), e_.log().lines().end(),
                                       [](const std::string& l) { return l.ends_with("] here"); });
            if (!here) lastBeforeLoad = seen.size();
        }
    }
    std::vector<std::pair<double, float>> seen;  // (game time, fill)
    std::size_t lastBeforeLoad = 0;                // frames seen before the load began
    bool here = false;

private:
    engine::Engine& e_;
};

TEST_F(LevelSelectTest, StartingWaitsFiveSecondsThenLoadsTheVehicleSelectBehindTheBar) {
    // Added before the scene opens, so that the frames from the start of the wait are all
    // recorded.
    BarProbe& probe = e->addSystem(std::make_unique<BarProbe>(*e));
    open();
    ASSERT_TRUE(click("/Canvas/Levels/Level4"));
    ASSERT_TRUE(click("/Canvas/Start"));
    // Read after the click and before the next frame, so the five seconds are measured from the
    // press itself.
    double started = now();
    frame();
    EXPECT_TRUE(active("/Canvas/Loading"));
    while (sceneName() == "LevelSelect" && now() < started + 10) frame();
    // The loop above also ends after ten game seconds, so this check tells a real switch of scene
    // from a wait that ran out.
    ASSERT_EQ(sceneName(), "VehicleSelection");
    ASSERT_GT(probe.lastBeforeLoad, 0u);
    // The bar moves through the wait, never back, to 90 % as the load begins.
    for (std::size_t i = 1; i < probe.lastBeforeLoad; ++i)
        ASSERT_GE(probe.seen[i].second, probe.seen[i - 1].second) << "at " << probe.seen[i].first;
    // The fill should grow evenly to 0.9 over five seconds: 0.45 at 2.5 s, 0.9 at 5 s. The
    // tolerance of 0.02 is worth about 0.11 s of that growth, a little under seven frames.
    for (std::size_t i = 0; i < probe.lastBeforeLoad; ++i)
        ASSERT_NEAR(probe.seen[i].second, 0.9 * std::min(1.0, (probe.seen[i].first - started) / 5.0), 0.02)
            << "at " << probe.seen[i].first;
    double loadBegan = probe.seen[probe.lastBeforeLoad].first;
    // The load can only begin on a frame boundary, so the measured wait may differ from 5 s by up
    // to one frame of 1/60 s, plus a little for rounding.
    EXPECT_NEAR(loadBegan - started, 5.0, 1.0 / 60 + 1e-6) << "the vehicle select loads no sooner than 5 s later";
    EXPECT_EQ(probe.seen.back().second, 1.0f) << "full once the load reports 0.9, before the switch";
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 4);
}

// The buttons tell the player's progress: levels won before, the furthest level, the
// level chosen (also named on the objective panel).
TEST_F(LevelSelectTest, TheButtonsShowProgressAndTheChosenLevel) {
    store().setInt("level", 3);
    open();
    auto on = [&](int level, const char* mark) {
        return active("/Canvas/Levels/Level" + std::to_string(level) + "/" + mark);
    };
    // With level 3 stored, levels 1 and 2 are marked done, 3 is the furthest, and 4 to 12 carry
    // neither mark. None is marked chosen until a button is pressed.
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(on(level, "Done"), level < 3);
        EXPECT_EQ(on(level, "Furthest"), level == 3);
        EXPECT_FALSE(on(level, "Chosen"));
    }
    ASSERT_TRUE(click("/Canvas/Levels/Level5"));
    EXPECT_TRUE(on(5, "Chosen"));
    EXPECT_EQ(component<engine::Text>("/Canvas/Objective/Heading").text, "Level 5");
    ASSERT_TRUE(click("/Canvas/Levels/Level2"));
    EXPECT_FALSE(on(5, "Chosen")) << "one chosen level at a time";
    EXPECT_TRUE(on(2, "Chosen"));
}

TEST_F(LevelSelectTest, AStoredLevelBeyondTheButtonsContinuesAtTheLast) {
    store().setInt("level", 40);
    open();
    ASSERT_TRUE(click("/Canvas/Continue"));
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 15);
    EXPECT_TRUE(active("/Canvas/Levels/Level15/Furthest"));
    // The stored 40 is used both for the furthest mark and for Continue, yet the message must
    // appear just once.
    EXPECT_EQ(count("level 40 is not one of the 15 levels: using level 15"), 1);
    EXPECT_EQ(store().getInt("level", 0), 40) << "the store keeps it";
}

// Runs on a bare engine with no scene or settings file, since the helper needs only an image and a
// progress value.
TEST(LoadingBar, FollowsTheLoadAndIsFullFromNinetyPercent) {
    engine::Engine e;
    engine::GameObject& o = e.createObject("Bar");
    engine::Image& bar = o.addComponent<engine::Image>();
    // The step lies at 0.9: a progress of 0.89 is shown as it is, while 0.9 already fills the bar.
    // Naming std::pair in the first entry gives the list its element type, which bare braces
    // cannot.
    for (auto [progress, shown] : {std::pair{0.0f, 0.0f}, {0.5f, 0.5f}, {0.89f, 0.89f}, {0.9f, 1.0f}, {1.0f, 1.0f}}) {
        engine::SceneLoadProgress load;
        load.progress = progress;
        frontend::showLoadProgress(&bar, load);
        EXPECT_FLOAT_EQ(bar.fillAmount(), shown) << "at " << progress;
    }
}

TEST_F(LevelSelectTest, TheBackButtonOfTheScreenGoesToTheSceneBeforeItInTheBuildOrder) {
    // Called directly, because the on-screen Back button takes another route, to the main menu.
    // From build index 3 this one steps to index 2.
    open().BackBtn();
    frame();
    EXPECT_EQ(sceneName(), "VehicleSelection");
}

TEST_F(LevelSelectTest, TheOnScreenBackButtonLeadsToTheMainMenu) {
    open();
    ASSERT_TRUE(click("/Canvas/Back"));
    frame();
    EXPECT_EQ(sceneName(), "MainMenu");
}

class LevelSelectBackKey : public LevelSelectTest, public ::testing::WithParamInterface<const char*> {};

// A phone's Back key goes to the main menu by the screen's own rule; on the desktop
// Escape presses the on-screen Back button, which leads there too.
TEST_P(LevelSelectBackKey, BackKeyOrEscapeGoesToTheMainMenu) {
    std::string platform = GetParam();
    // SetUp has already launched the game as linux, so the platform under test needs a fresh
    // launch before the scene is opened.
    launch(platform);
    open();
    engine::InputEvent key;
    key.kind = engine::InputEvent::Kind::Key;
    key.key = engine::Key::Escape;
    key.down = true;
    engine::Input::of(*e).push(key);
    frame();
    frame();
    EXPECT_EQ(sceneName(), "MainMenu");
    // Both platforms end in the same scene, so the log line is what tells the routes apart: the
    // on-screen button is pressed once on linux and not at all on android.
    EXPECT_EQ(count("ui: back /Canvas/Back"), platform == "android" ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Platforms, LevelSelectBackKey, ::testing::Values("android", "linux"));

}  // namespace
