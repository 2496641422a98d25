// The start-up scene: the consent question on the first launch, the answer honoured on
// every later launch, the loading texts and bar on their clock, and the main menu after.
#include <string>

#include "engine/services/ads.h"
#include "engine/services/browser.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend_fixture.h"
#include "game/frontend/assets_loading_script.h"
#include "game/frontend/consent_script.h"

namespace {

// The tests load the scene at build index 0, step its frames and read what is on show: the dialog,
// the tip, the bar and the scene's name. An answer goes from the dialog's button to the store and
// to the ad service, and on the next launch the stored answer takes the dialog's place. The
// loading waits for that answer, then runs on a clock set by the number of texts.
constexpr const char* kDialog = "/Canvas/Consent/Dialog";
constexpr const char* kTips = "/Canvas/Tips/Text";

class StartUp : public FrontEnd {
protected:
    void start() { loadScene(0); }
    // There are three states: empty while nobody has answered, and true or false afterwards.
    [[nodiscard]] std::optional<bool> consent() const { return engine::Ads::of(*e).consent(); }
    [[nodiscard]] std::string tip() const { return component<engine::Text>(kTips).text; }
    [[nodiscard]] float bar() const { return component<engine::Image>("/Canvas/Bar/Fill").fillAmount(); }
    // The reference points into the loader component, so it is of use only while the start-up
    // scene is loaded.
    [[nodiscard]] const std::vector<std::string>& texts() const {
        return component<AssetsLoadingScript>("/Loader").Instructions;
    }
};

TEST_F(StartUp, TheFirstLaunchWaitsForAnAnswer) {
    start();
    EXPECT_TRUE(active(kDialog));
    // Once answered, the loading takes 9 seconds with three texts, so 20 seconds would have
    // reached the menu had it started without an answer.
    run(20);
    EXPECT_EQ(sceneName(), "Tap_to_play");
    EXPECT_EQ(tip(), "");
    EXPECT_FALSE(consent().has_value()) << "no answer, no ad service";
}

TEST_F(StartUp, AnsweringShowsTheTextsEveryTwoSecondsFillsTheBarAndOpensTheMenu) {
    start();
    ASSERT_EQ(texts().size(), 3u);
    ASSERT_TRUE(click(std::string(kDialog) + "/Panel/Yes"));
    // The time is read before the frame that follows the click, and every at() below counts from
    // it.
    double answered = now();
    frame();
    EXPECT_FALSE(active(kDialog));
    // The margin of 1e-6 keeps rounding in the summed frame times from costing one more frame.
    // Time only moves forward here, so calls need rising times; a time already past runs no frame.
    auto at = [&](double seconds) {  // seconds after the answer, to the frame
        while (now() < answered + seconds - 1e-6) frame();
    };
    at(0.95);
    EXPECT_EQ(tip(), "") << "a second's pause before the loading starts";
    for (int k = 0; k < 3; ++k) {
        // The checks fall at 1.05, 3.05 and 5.05 seconds, just after each text is due.
        at(1.0 + 2 * k + 0.05);
        EXPECT_EQ(tip(), texts()[static_cast<std::size_t>(k)]) << "text " << k;
    }
    // With n = 3 the bar is full at 1 + 2 * 3 = 7 seconds, so the checks stand 0.05 seconds on
    // either side of that.
    at(6.95);
    EXPECT_LT(bar(), 0.99f);
    at(7.05);
    EXPECT_NEAR(bar(), 1.0f, 1e-5f) << "full 2n seconds after the loading started";
    // The menu follows at 1 + 2 * 3 + 2 = 9 seconds, again checked just before and just after.
    at(8.95);
    EXPECT_EQ(sceneName(), "Tap_to_play");
    EXPECT_LE(bar(), 1.0f);
    at(9.05);
    EXPECT_EQ(sceneName(), "MainMenu") << "2n + 2 seconds after the loading started";
}

struct Answer {
    const char* button;
    bool consent;
    friend void PrintTo(const Answer& a, std::ostream* os) { *os << a.button; }
};

class ConsentAnswers : public StartUp, public ::testing::WithParamInterface<Answer> {};

TEST_P(ConsentAnswers, TheAnswerIsStoredAndHonouredOnTheNextLaunch) {
    const Answer& a = GetParam();
    start();
    ASSERT_TRUE(click(std::string(kDialog) + "/Panel/" + a.button));
    frame();
    // Two keys are kept: the first says that the question was answered and is 1 even after a "No",
    // the second holds the answer itself. Its default of -1 tells a missing value from a refusal.
    EXPECT_EQ(store().getInt(ConsentScript::kConsentAccepted, 0), 1);
    EXPECT_EQ(store().getInt(ConsentScript::kConsentGranted, -1), a.consent ? 1 : 0);
    EXPECT_EQ(consent(), a.consent);

    launch();
    start();
    EXPECT_FALSE(active(kDialog)) << "asked once only";
    EXPECT_EQ(consent(), a.consent) << "the second launch passes the stored answer";
    // This runs just past the one-second pause. The preload is expected for either answer, since a
    // refusal still leaves the service ready.
    run(1.1);
    EXPECT_EQ(count("ads: preload 4"), 1) << "the ready service preloads the video of placement 4";
    run(9);
    EXPECT_EQ(sceneName(), "MainMenu") << "the loading starts by itself";
}

INSTANTIATE_TEST_SUITE_P(Both, ConsentAnswers, ::testing::Values(Answer{"Yes", true}, Answer{"No", false}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(StartUp, AnAnswerStoredWithoutItsValueGivesNoConsent) {
    store().setInt(ConsentScript::kConsentAccepted, 1);
    start();
    EXPECT_FALSE(active(kDialog));
    // Having answered without a recorded value must come out as a refusal, not as an empty state
    // and never as a grant.
    EXPECT_EQ(consent(), false);
}

TEST_F(StartUp, TheDialogsLinksOpenTheGamesPolicyPages) {
    start();
    ASSERT_TRUE(click(std::string(kDialog) + "/Panel/Privacy"));
    ASSERT_TRUE(click(std::string(kDialog) + "/Panel/Terms"));
    const auto& opened = engine::Browser::of(*e).opened();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], engine::Ads::of(*e).config().privacyPolicyAddress);
    EXPECT_EQ(opened[1], component<ConsentScript>("/Canvas/Consent").TermConditionsLink);
    // rfind with position 0 tests for a prefix, since it can only match at the very start.
    EXPECT_EQ(opened[0].rfind("https://bayguard.example/", 0), 0u) << "our own pages";
    EXPECT_TRUE(active(kDialog)) << "reading the policies answers nothing";
}

TEST_F(StartUp, TapToPlayOpensTheMenuAtOnce) {
    // With the question marked as answered the dialog stays away and the tap goes to the screen
    // itself.
    store().setInt(ConsentScript::kConsentAccepted, 1);
    start();
    ASSERT_TRUE(click("/Canvas/TapToPlay"));
    frame();
    EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_F(StartUp, NoLoadingTextsIsReportedAndLoadsNothing) {
    store().setInt(ConsentScript::kConsentAccepted, 1);
    loadFixture(R"({ "format": "bayguard-scene/1", "name": "Empty", "objects": [
        { "name": "Loader", "components": [ { "type": "AssetsLoadingScript" } ] } ] })");
    // Twelve seconds is longer than the normal nine-second run, and the single report shows that
    // it is not repeated every frame.
    run(12);
    EXPECT_EQ(count("AssetsLoadingScript on /Loader: Instructions is empty"), 1);
    EXPECT_EQ(sceneName(), "Empty");
}

}  // namespace
