// The settings panel: reached from the main menu and the pause panel, every change
// stored under its own key and applied at once, kept across launches, and a stored value
// out of range read as the default with one log line while the store keeps it.
#include "engine/audio/audio.h"
#include "engine/audio/null_audio_device.h"
#include "engine/render/render_world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend_fixture.h"
#include "game/level/level_manager.h"

namespace {

// The tests work the panel as a player would, by clicks and slider moves, and then compare three
// places: the store's key, the label on the panel and the running service that has to follow. Both
// scenes are loaded by their build index and carry the panel at the same path, so kBox serves the
// menu and the level alike.
constexpr int kMainMenu = 1, kLevel = 4;
const char* kBox = "/Canvas/Settings/Panel/Box";

class Settings : public FrontEnd {
protected:
    void openMenu() {
        store().setInt("isFirstTime", 1);  // no daily reward dialog over the menu
        store().setInt("olddateyear", 2026);
        loadScene(kMainMenu);
        // Should either dialog have come up despite the stored entries, it is switched off here,
        // so the menu's own buttons are free for the clicks that follow.
        if (active("/Canvas/DailyReward/Dialog")) object("/Canvas/DailyReward/Dialog").setActive(false);
        if (active("/Canvas/Rating/Dialog")) object("/Canvas/Rating/Dialog").setActive(false);
    }
    // The row is the name of an object in the box: "Quality" reads the text at
    // Panel/Box/Quality/Switch/Label.
    [[nodiscard]] std::string label(const std::string& row) const {
        return component<engine::Text>(std::string(kBox) + "/" + row + "/Switch/Label").text;
    }
    // The volume the sound device was given for the menu's music.
    [[nodiscard]] float musicVoiceVolume() const {
        // The cast is to a reference, so a device of another type throws std::bad_cast instead of
        // giving null. These tests therefore need the null device.
        auto& device = dynamic_cast<engine::NullAudioDevice&>(engine::Audio::of(*e).device());
        // The first voice whose clip name begins with "music/" counts as the menu's music, and
        // voices without a clip are passed over. The result -1 means no music is playing and lies
        // below any real volume, so a check for more than 0 catches it.
        for (const auto& [id, v] : device.voices())
            if (v.clip && v.clip->name.rfind("music/", 0) == 0) return v.params.volume;
        return -1;
    }
};

TEST_F(Settings, TheMenuPanelStoresAndAppliesEveryChangeAtOnce) {
    openMenu();
    ASSERT_TRUE(click("/Canvas/SettingsButton"));
    EXPECT_TRUE(active("/Canvas/Settings/Panel"));
    EXPECT_EQ(label("Quality"), "High") << "the desktop's default";
    EXPECT_EQ(label("FrameRate"), "Off");
    EXPECT_FALSE(active(std::string(kBox) + "/Feedback")) << "no vibration on the desktop";
    // The volume is taken before the slider moves, because the music's own level need not be 1.
    // The later check expects 40 percent of this value and not a flat 0.4.
    float full = musicVoiceVolume();
    ASSERT_GT(full, 0.0f);
    ASSERT_TRUE(engine::UiSystem::of(*e).setSlider(std::string(kBox) + "/Music/Slider", 40));
    // The store and the audio service are checked for the slider's new value, and the playing
    // voice too, once this frame has run.
    frame();
    EXPECT_EQ(store().getInt("musicVolume", -1), 40);
    EXPECT_FLOAT_EQ(engine::Audio::of(*e).musicVolume(), 0.4f);
    EXPECT_NEAR(musicVoiceVolume(), full * 0.4f, 1e-4) << "the playing music follows";
    ASSERT_TRUE(engine::UiSystem::of(*e).setSlider(std::string(kBox) + "/Effects/Slider", 70));
    EXPECT_EQ(store().getInt("effectsVolume", -1), 70);
    EXPECT_FLOAT_EQ(engine::Audio::of(*e).musicVolume(), 0.4f) << "each volume is its own";
    ASSERT_TRUE(click(std::string(kBox) + "/Quality/Switch"));
    // The default of -1 tells a key never written from a stored 0, which here means low quality.
    EXPECT_EQ(store().getInt("graphicsQuality", -1), 0);
    EXPECT_EQ(label("Quality"), "Low");
    ASSERT_TRUE(click(std::string(kBox) + "/FrameRate/Switch"));
    EXPECT_EQ(store().getInt("showFrameRate", -1), 1);
    EXPECT_TRUE(engine::RenderWorld::of(*e).showFrameRate);
    ASSERT_TRUE(click(std::string(kBox) + "/Close"));
    EXPECT_FALSE(active("/Canvas/Settings/Panel"));

    launch();
    openMenu();
    // Both volumes are checked before the panel is opened, so the stored 40 and 70 have to be
    // applied as 0.4 and 0.7 without the player visiting the settings.
    EXPECT_FLOAT_EQ(engine::Audio::of(*e).musicVolume(), 0.4f) << "kept across launches";
    EXPECT_FLOAT_EQ(engine::Audio::of(*e).effectsVolume(), 0.7f);
    ASSERT_TRUE(click("/Canvas/SettingsButton"));
    EXPECT_FLOAT_EQ(component<engine::Slider>(std::string(kBox) + "/Music/Slider").value(), 40);
    EXPECT_EQ(label("Quality"), "Low");
}

TEST_F(Settings, OnAPhoneTheFeedbackSwitchShowsAndQualityStartsLow) {
    // The platform belongs to the launch, so this comes before the menu loads. It decides both the
    // default quality and whether the feedback row shows.
    launch("android");
    openMenu();
    ASSERT_TRUE(click("/Canvas/SettingsButton"));
    EXPECT_TRUE(active(std::string(kBox) + "/Feedback"));
    EXPECT_EQ(label("Feedback"), "On");
    EXPECT_EQ(label("Quality"), "Low");
    ASSERT_TRUE(click(std::string(kBox) + "/Feedback/Switch"));
    EXPECT_EQ(store().getInt("feedback", -1), 0);
    EXPECT_EQ(label("Feedback"), "Off");
}

TEST_F(Settings, AStoredValueOutOfRangeIsReadAsTheDefaultAndTheStoreKeepsIt) {
    // The bad values go into the store before the menu scene loads, so they are met the way a
    // launch would meet them. 250 reads as 100, a volume of 1.0, and quality 7 reads as the
    // desktop's High.
    store().setInt("musicVolume", 250);
    store().setInt("graphicsQuality", 7);
    // The coins are a bystander: handling the bad options must leave other keys as they are.
    store().setInt("coins", 321);
    openMenu();
    EXPECT_FLOAT_EQ(engine::Audio::of(*e).musicVolume(), 1.0f);
    EXPECT_GE(count("options: stored musicVolume = 250 is not in 0..100: using 100"), 1);
    ASSERT_TRUE(click("/Canvas/SettingsButton"));
    EXPECT_EQ(label("Quality"), "High");
    EXPECT_EQ(store().getInt("musicVolume", 0), 250) << "nothing stored is lost";
    EXPECT_EQ(store().getInt("coins", 0), 321);
}

TEST_F(Settings, ThePausePanelOpensTheSamePanelOverTheLevel) {
    GameManager::Instance().CurrentLevel = 2;
    GameManager::Instance().SessionStatus = 1;
    loadScene(kLevel);
    // The order follows the level's own panels: the instruction is up first, the pause button
    // comes after it, and the settings are reached from the pause panel.
    ASSERT_TRUE(click("/Canvas/Instruction/Close"));
    ASSERT_TRUE(click("/Canvas/HUD/PauseButton"));
    ASSERT_TRUE(click("/Canvas/Pause/Settings"));
    EXPECT_TRUE(active("/Canvas/Settings/Panel"));
    ASSERT_TRUE(engine::UiSystem::of(*e).setSlider(std::string(kBox) + "/Effects/Slider", 0));
    EXPECT_FLOAT_EQ(engine::Audio::of(*e).effectsVolume(), 0.0f);
    ASSERT_TRUE(click(std::string(kBox) + "/Close"));
    EXPECT_TRUE(active("/Canvas/Pause")) << "back on the pause panel";
    // Closing the settings must not restart the clock, because the level beneath is still paused.
    EXPECT_EQ(e->timeScale(), 0.0);
}

}  // namespace
