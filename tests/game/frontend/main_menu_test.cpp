// The main menu: rewarded videos pay 300 coins each while the menu is up, the coin
// display follows the stored balance, a phone's Back key opens the exit dialog with one
// promoted game drawn per opening, and the promotion icon grows once after 3 seconds.
#include <set>
#include <string>

#include "engine/input/input.h"
#include "engine/services/ads.h"
#include "engine/services/browser.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend_fixture.h"
#include "game/frontend/daily_reward.h"
#include "game/frontend/exit_dialog.h"
#include "game/frontend/main_menu.h"

namespace {

constexpr int kMainMenu = 1;

class Menu : public FrontEnd {
protected:
    // The menu with the ad service up; `claimed`: today's daily reward was already taken,
    // so its dialog stays out of the way.
    void open(bool claimed = true, bool adsUp = true) {
        const engine::LocalDateTime today{2024, 6, 1, 12, 0, 0};
        e->wallClock().set(today);
        if (claimed) {
            // A claim at the clock's present moment means zero whole days have passed, so no
            // reward is due. The parts must follow the order of kClaimKeys: year, month, day,
            // hour, minute, second.
            store().setInt(DailyReward::kFirstTime, 1);
            const int parts[6] = {today.year, today.month, today.day, today.hour, today.minute, today.second};
            for (int k = 0; k < 6; ++k) store().setInt(DailyReward::kClaimKeys[k], parts[k]);
        }
        if (adsUp) engine::Ads::of(*e).initialize(true);
        loadScene(kMainMenu);
        run(0.6);  // the service is ready
    }
    void watchVideo() {
        ASSERT_TRUE(click("/Canvas/Buttons/FreeCoins"));
        // The length comes from the ad settings, and the extra 0.1 s carries the run past the
        // video's end so the payment has been made when this returns.
        run(engine::Ads::of(*e).config().videoSeconds + 0.1);
    }
    [[nodiscard]] std::string coinsShown() const { return component<engine::Text>("/Canvas/Coins/Text").text; }
    // The key counts as held until a call with false, so a test that needs a second press has to
    // release it first.
    void holdEscape(bool down) {
        engine::InputEvent key;
        key.kind = engine::InputEvent::Kind::Key;
        key.key = engine::Key::Escape;
        key.down = down;
        engine::Input::of(*e).push(key);
        frame();
    }
};

TEST_F(Menu, EachRewardedVideoShownPaysThreeHundredCoins) {
    open();
    watchVideo();
    EXPECT_EQ(store().getInt("coins", 0), 300);
    watchVideo();
    EXPECT_EQ(store().getInt("coins", 0), 600);
    EXPECT_EQ(coinsShown(), "600");
    // The text would also match a refused showing, so a count of two means exactly two requests,
    // matching the two payments of 300.
    EXPECT_EQ(count("ads: show 6"), 2);
}

TEST_F(Menu, AVideoShownWhileTheMenuIsNotLoadedPaysNothing) {
    open();
    ASSERT_TRUE(click("/Canvas/Buttons/Play"));
    frame();
    ASSERT_EQ(sceneName(), "LevelSelect");
    engine::Ads::of(*e).showRewarded(6);
    run(6);
    // Proves that the video finished and its reward was reported, so the zero balance below comes
    // from the menu being gone and not from a video that failed.
    EXPECT_EQ(count("ads: reward 6"), 1);
    EXPECT_EQ(store().getInt("coins", 0), 0);
}

TEST_F(Menu, ARefusedVideoPaysNothing) {
    open(true, false);  // the ad service was never initialised
    ASSERT_TRUE(click("/Canvas/Buttons/FreeCoins"));
    // Leaves the same six seconds in which a finished video is rewarded in the test above, so a
    // late payment would still be caught.
    run(6);
    EXPECT_EQ(store().getInt("coins", 0), 0);
    EXPECT_EQ(count("ads: show 6 refused: not initialised"), 1);
}

TEST_F(Menu, TheCoinDisplayFollowsTheStoredBalanceWithinAFrame) {
    open();
    EXPECT_EQ(coinsShown(), "0");
    GameManager::Instance().SetCoins(250);
    frame();
    EXPECT_EQ(coinsShown(), "250");
    EXPECT_EQ(count("analytics: MainMenu"), 1);
    EXPECT_EQ(e->targetFrameRate, 60);
}

TEST_F(Menu, TheFirstVisitOpensTheDailyRewardAndItsClaimShowsAtOnce) {
    // With no claim keys stored this is a first visit, so the dialog opens over the menu, and its
    // first day pays the 100 coins checked below.
    open(false);
    ASSERT_TRUE(active("/Canvas/DailyReward/Dialog"));
    ASSERT_TRUE(click("/Canvas/DailyReward/Dialog/Panel/Claim"));
    frame();
    EXPECT_FALSE(active("/Canvas/DailyReward/Dialog"));
    EXPECT_EQ(coinsShown(), "100");
}

class MenuBackKey : public Menu, public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuBackKey, OnlyAPhonesBackKeyOpensTheExitDialog) {
    std::string platform = GetParam();
    launch(platform);
    open();
    holdEscape(true);
    frame();
    // One comparison covers both rows: the dialog must open on android and must stay closed on
    // linux.
    EXPECT_EQ(active("/Canvas/ExitDialog"), platform == "android");
}

INSTANTIATE_TEST_SUITE_P(Platforms, MenuBackKey, ::testing::Values("android", "linux"));

TEST_F(Menu, TheExitDialogShowsOnePromotedGamePerOpeningAndOpensItsPage) {
    // The Back key opens the dialog only on a phone, so the default linux launch is replaced
    // first.
    launch("android");
    open();
    std::set<int> drawn;
    for (int opening = 0; opening < 12; ++opening) {
        holdEscape(true);
        frame();
        ASSERT_TRUE(active("/Canvas/ExitDialog"));
        ExitDialog& dialog = component<ExitDialog>("/Canvas/ExitDialog");
        int first = dialog.random;
        ASSERT_GE(first, 0);
        ASSERT_LT(first, static_cast<int>(dialog.adsArray.size()));
        // Thirty frames with Escape still down: a draw made per frame instead of per opening would
        // soon change the index.
        run(0.5);
        EXPECT_EQ(dialog.random, first) << "holding the key draws nothing more";
        EXPECT_EQ(component<engine::Image>("/Canvas/ExitDialog/Panel/Promo").sprite, dialog.adsArray[static_cast<std::size_t>(first)]._image);
        ASSERT_TRUE(click("/Canvas/ExitDialog/Panel/Promo"));
        // The list of opened pages grows with each pass, so only its last entry belongs to this
        // opening.
        EXPECT_EQ(engine::Browser::of(*e).opened().back(), dialog.adsArray[static_cast<std::size_t>(first)]._url);
        drawn.insert(first);
        // Without the release, the press at the top of the next pass would not be a new one.
        holdEscape(false);
        ASSERT_TRUE(click("/Canvas/ExitDialog/Panel/Stay"));
        EXPECT_FALSE(active("/Canvas/ExitDialog"));
    }
    EXPECT_EQ(drawn.size(), 3u) << "every promoted game comes up";
}

TEST_F(Menu, ExitQuitsTheGame) {
    open();
    // The on-screen Exit button opens the dialog on the desktop as well, where the Escape key does
    // not.
    ASSERT_TRUE(click("/Canvas/Exit"));
    ASSERT_TRUE(click("/Canvas/ExitDialog/Panel/Exit"));
    EXPECT_TRUE(e->quitRequested());
}

TEST_F(Menu, OutsidePagesAreOurOwn) {
    open();
    ASSERT_TRUE(click("/Canvas/MoreGames"));
    ASSERT_TRUE(click("/Canvas/Privacy"));
    ASSERT_TRUE(click("/Canvas/RateUs"));
    const auto& opened = engine::Browser::of(*e).opened();
    const engine::AdConfig& config = engine::Ads::of(*e).config();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], config.developerPageAddress);
    EXPECT_EQ(opened[1], config.privacyPolicyAddress);
    EXPECT_EQ(opened[2], config.storeAddress);
}

TEST_F(Menu, ThePromotionIconGrowsOnceThreeSecondsAfterTheMenuStarts) {
    open();  // 0.6 s in
    // Brings the menu to about 2.9 s, just short of the change at 3 s. The 0.15 s that follow take
    // it to about 3.05 s, so the two runs close in on the moment from both sides.
    run(2.3);
    EXPECT_TRUE(active("/Canvas/Promo/Small"));
    EXPECT_FALSE(active("/Canvas/Promo/Large"));
    run(0.15);
    EXPECT_FALSE(active("/Canvas/Promo/Small"));
    EXPECT_TRUE(active("/Canvas/Promo/Large"));
    // A long further wait shows that the change happens once and the icon does not shrink back.
    run(10);
    EXPECT_TRUE(active("/Canvas/Promo/Large"));
    ASSERT_TRUE(click("/Canvas/Promo/Large"));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test whatever page of the site was opened.
    EXPECT_EQ(engine::Browser::of(*e).opened().back().rfind("https://bayguard.example/games/", 0), 0u);
}

}  // namespace
