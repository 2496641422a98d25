// The ad service: readiness after initialisation, rewarded videos reported after their
// length of unscaled time, refusals, and subscriptions that end with their owner.
#include <gtest/gtest.h>

#include "engine/services/ad_settings.h"
#include "engine/services/ads.h"
#include "engine/ui/ui_system.h"
#include "services_fixture.h"

namespace {

using servicetest::Rig;

// One call of the rewarded handler. The time is unscaled, since scaled time stands still during
// the paused part of the test.
struct Shown {
    int placement;
    bool shown;
    double at;
};

TEST(Ads, RewardedVideoIsReportedAfterItsLengthEvenWhilePaused) {
    Rig r;
    engine::Ads& ads = engine::Ads::of(r.engine);
    std::vector<Shown> got;
    ads.onRewardedShown([&](int p, bool ok) { got.push_back({p, ok, r.engine.time().unscaledTime}); });
    int readies = 0;
    ads.onReady([&] { ++readies; });

    ads.initialize(true);
    // initialize only starts the work; readiness and the onReady call come in later frames, here
    // within half a second.
    EXPECT_FALSE(ads.initialized());
    r.run(0.5);
    EXPECT_TRUE(ads.initialized());
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(ads.consent(), std::optional<bool>(true));

    ads.preloadRewarded(4);
    r.run(1);
    EXPECT_TRUE(ads.rewardedLoaded(4));

    r.engine.setTimeScale(0);  // the game pauses; the video still plays
    // Taken after the pause begins, so the five seconds measured below pass entirely at time scale
    // 0.
    double start = r.engine.time().unscaledTime;
    ASSERT_TRUE(ads.showRewarded(4));
    EXPECT_TRUE(ads.showing());
    EXPECT_TRUE(engine::UiSystem::of(r.engine).pointerBlocked());
    r.run(2);
    // The video lasts 5 seconds by default: after 2 of them 3 are left and nothing has been
    // reported yet. The next 3 complete it.
    EXPECT_NEAR(ads.secondsLeft(), 3, 1e-6);
    EXPECT_TRUE(got.empty());
    r.run(3);
    // An ASSERT, as got[0] is read next.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].placement, 4);
    EXPECT_TRUE(got[0].shown);
    EXPECT_NEAR(got[0].at - start, 5, 1e-6);
    EXPECT_FALSE(ads.showing());
    EXPECT_FALSE(engine::UiSystem::of(r.engine).pointerBlocked());
    EXPECT_EQ(r.count("ads: reward 4"), 1);
    EXPECT_EQ(r.count("ads: initialise (consent given)"), 1);
    EXPECT_EQ(r.count("ads: preload 4"), 2);  // asked for, and again once shown
}

TEST(Ads, RefusedBeforeInitialisationAndWhileAVideoShows) {
    Rig r;
    engine::Ads& ads = engine::Ads::of(r.engine);
    std::vector<std::pair<int, bool>> got;
    ads.onRewardedShown([&](int p, bool ok) { got.emplace_back(p, ok); });
    // A refusal returns false and also reaches the handler with ok false, so a caller waiting only
    // for the event still gets an answer.
    EXPECT_FALSE(ads.showRewarded(6));
    ads.preloadRewarded(6);
    EXPECT_EQ(r.count("ads: show 6 refused: not initialised"), 1);
    EXPECT_EQ(r.count("ads: preload 6 refused: not initialised"), 1);
    ads.initialize(false);
    r.run(1);
    // The only preload in this test was refused, yet the show is accepted: a preload is not a
    // precondition.
    EXPECT_TRUE(ads.showRewarded(6));
    EXPECT_FALSE(ads.showRewarded(7));
    r.run(5);
    // The order tells the story: 6 refused before initialisation, 7 refused while 6 is playing,
    // then 6 reported once its video has ended.
    EXPECT_EQ(got, (std::vector<std::pair<int, bool>>{{6, false}, {7, false}, {6, true}}));
    EXPECT_EQ(r.count("ads: initialise (consent refused)"), 1);
}

TEST(Ads, HandlersEndWithTheirOwnerOrWhenUnsubscribed) {
    Rig r;
    r.load(R"([{ "name": "Menu" }])");
    engine::Ads& ads = engine::Ads::of(r.engine);
    engine::GameObject& menu = *r.engine.find("/Menu");
    int owned = 0, dropped = 0, kept = 0;
    // Passing the object ties the subscription to its life; destroying the menu is all that ends
    // it, with no unsubscribe call.
    ads.onRewardedShown([&](int, bool) { ++owned; }, &menu);
    auto id = ads.onRewardedShown([&](int, bool) { ++dropped; });
    ads.onRewardedShown([&](int, bool) { ++kept; });
    ads.unsubscribe(id);
    r.engine.destroy(menu);
    ads.initialize(true);
    r.run(1);
    ads.showRewarded(1);
    r.run(6);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(dropped, 0);
    // The control: it proves that a video was reported, so the two zeros above are not due to
    // silence.
    EXPECT_EQ(kept, 1);
}

TEST(AdSettings, SceneSettingsConfigureTheServiceAndFireItsEvents) {
    Rig r;
    r.load(R"([{ "name": "Ads", "components": [ { "type": "AdSettings", "videoSeconds": 2, "readySeconds": 0,
        "productName": "Test Game", "supportEmail": "help@example.com",
        "onReady": [ { "call": "Log.Write", "arg": "ready!" } ],
        "onRewarded": [ { "call": "Log.Write", "arg": "paid!" } ] } ] }])");
    // One frame lets the component pass its settings on to the service before they are read.
    r.run(servicetest::kFrame);
    engine::Ads& ads = engine::Ads::of(r.engine);
    EXPECT_EQ(ads.productName(), "Test Game");
    EXPECT_EQ(ads.supportEmail(), "help@example.com");
    auto* settings = r.engine.find("/Ads")->getComponent<engine::AdSettings>();
    settings->Initialize(true);
    // Even with readySeconds at 0 the ready event is looked for only after some frames have run.
    r.run(0.1);
    EXPECT_EQ(r.count("ready!"), 1);
    settings->ShowRewarded(3);
    // Just over the 2 seconds set in the scene and well under the default 5, so the reward can
    // only come from the configured length.
    r.run(2.1);
    EXPECT_EQ(r.count("paid!"), 1);
    EXPECT_TRUE(ads.openFeedbackEmail("Issues With: Test Game", "Hi there"));
    EXPECT_EQ(r.count("open url: mailto:help@example.com?subject=Issues%20With%3A%20Test%20Game&body=Hi%20there"), 1);
}

}  // namespace
