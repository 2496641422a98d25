// The rating prompt: its schedule by the last answer, counted in starts of its screen
// within one launch; the answers; and the star panel's store page or feedback mail.
#include <string>

#include "engine/services/ads.h"
#include "engine/services/browser.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend_fixture.h"
#include "game/frontend/rate_system.h"
#include "game/frontend/rating_dialog.h"

namespace {

// The tests load this one scene again and again within a launch and watch whether /Canvas/Dialog
// becomes active. RatingDialog on /Rating counts the starts and takes the answers, while
// RateSystem on the dialog object handles the stars and what a submit opens. Dialog, Submit and
// Thanks start out inactive, so finding one active means the code under test switched it on.
constexpr const char* kPrompt = R"({ "format": "bayguard-scene/1", "name": "Prompt", "objects": [
    { "name": "Rating", "components": [ { "type": "RatingDialog", "RateUsDilog": "/Canvas/Dialog" } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Dialog", "active": false, "components": [ { "type": "RateSystem", "Stars": "./Box/Stars",
            "ClickedStar": { "color": "#ffb000" }, "UnclickedStar": { "color": "#888888" },
            "contentText": "./Box/Question", "SubmitButton": "./Box/Submit", "RateUsBox": "./Box", "ThanksBox": "./Thanks",
            "thanksText": "./Thanks/Text" } ],
          "children": [
            { "name": "Box", "children": [
                { "name": "Question", "components": [ { "type": "Text" } ] },
                { "name": "Stars", "children": [
                    { "name": "S1", "components": [ { "type": "Image" } ] }, { "name": "S2", "components": [ { "type": "Image" } ] },
                    { "name": "S3", "components": [ { "type": "Image" } ] }, { "name": "S4", "components": [ { "type": "Image" } ] },
                    { "name": "S5", "components": [ { "type": "Image" } ] } ] },
                { "name": "Submit", "active": false } ] },
            { "name": "Thanks", "active": false, "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] } ] } ] } ] })";

class Rating : public FrontEnd {
protected:
    // One start of the prompt's screen; true when it showed the prompt.
    bool startScreen() {
        // Every load builds the scene and its components anew, yet the count of starts carries on
        // within the launch, so calling this repeatedly walks through the schedule.
        loadFixture(kPrompt);
        return active("/Canvas/Dialog");
    }
    // Which of `n` starts in this launch show the prompt, as a string of 0s and 1s.
    std::string pattern(int n) {
        // The first character stands for the first start from here on, not for the first of the
        // launch. After pattern(3) on a fresh install the prompt is up, which is how the panel
        // tests below open it.
        std::string shown;
        for (int i = 0; i < n; ++i) shown += startScreen() ? '1' : '0';
        return shown;
    }
    RatingDialog& dialog() { return component<RatingDialog>("/Rating"); }
    RateSystem& stars() { return component<RateSystem>("/Canvas/Dialog"); }
    [[nodiscard]] std::string lastOpened() const {
        const auto& opened = engine::Browser::of(*e).opened();
        // With nothing opened yet the result is an empty string, since back() on an empty list is
        // undefined.
        return opened.empty() ? "" : opened.back();
    }
};

TEST_F(Rating, AFreshInstallShowsThePromptOnTheThirdStartAndEveryThirdAfter) {
    EXPECT_EQ(pattern(7), "0010010");
}

// GoogleTest finds the friend PrintTo by argument-dependent lookup and prints the answer for a
// failing parameter instead of its raw bytes.
struct Schedule {
    const char* answer;
    int stored;
    const char* shown;  // starts 1..12 of the next launch
    friend void PrintTo(const Schedule& s, std::ostream* os) { *os << s.answer; }
};

class RatingSchedule : public Rating, public ::testing::WithParamInterface<Schedule> {};

TEST_P(RatingSchedule, TheLastAnswerSetsTheInterval) {
    const Schedule& s = GetParam();
    // The answer needs a prompt on screen, and with nothing stored the third start brings it up.
    ASSERT_EQ(pattern(3), "001");
    dialog().eventHandler(s.answer);
    EXPECT_FALSE(active("/Canvas/Dialog"));
    EXPECT_EQ(store().getInt(RatingDialog::PREF_RATING_RESPONSE, 0), s.stored);
    // The new launch starts the count again but keeps the stored answer, so the first character of
    // the next pattern is start 1 and not start 4.
    launch();
    EXPECT_EQ(pattern(12), s.shown);
}

// After "yes" the prompt waits until start 10, after "no" it comes at 6 and 12, and after "later"
// at 3, 6, 9 and 12. The stored numbers 1, 3 and 2 identify the answers and do not rise with the
// interval.
INSTANTIATE_TEST_SUITE_P(Answers, RatingSchedule,
                         ::testing::Values(Schedule{"yes", 1, "000000000100"}, Schedule{"no", 3, "000001000001"},
                                           Schedule{"later", 2, "001001001001"}),
                         [](const auto& info) { return std::string(info.param.answer); });

TEST_F(Rating, AnUnknownTagLeavesThePromptUpAndTheAnswerAsItWas) {
    pattern(3);
    dialog().eventHandler("maybe");
    EXPECT_TRUE(active("/Canvas/Dialog"));
    // Asking has() instead of reading with a default tells a key that was never written from one
    // that holds the default.
    EXPECT_FALSE(store().has(RatingDialog::PREF_RATING_RESPONSE));
    EXPECT_EQ(count("rating: button tag \"maybe\" is none of yes, no, later; ignored"), 1);
}

TEST_F(Rating, RelaunchingStartsTheCountAgain) {
    EXPECT_EQ(pattern(2), "00");
    launch();
    // Were the count carried over, the first start here would be the third overall and the pattern
    // would read "10". The stored count likewise ends at 2 and not 4.
    EXPECT_EQ(pattern(2), "00");
    EXPECT_EQ(store().getInt(RatingDialog::PREF_NO_OF_TIMES_PLAYED, -1), 2);
}

TEST_F(Rating, TheStarPanelOpensEmptyAndAsksInTheGamesName) {
    // The product name is configured before any start, so it is in place whenever the panel
    // composes its question.
    engine::AdConfig config;
    config.productName = "Bayguard Test";
    engine::Ads::of(*e).configure(config);
    pattern(3);
    EXPECT_EQ(stars().starsRated, 0);
    EXPECT_EQ(component<engine::Text>("/Canvas/Dialog/Box/Question").text, "<b>Enjoying Bayguard Test?</b>");
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(component<engine::Image>("/Canvas/Dialog/Box/Stars/S" + std::to_string(k)).sprite, stars().UnclickedStar);
}

TEST_F(Rating, ClickedStarsFillUpToTheOneClicked) {
    pattern(3);
    // The order matters: 3 fills some stars, 0 clears them all, 7 lies past the fifth star and
    // fills all five while starsRated keeps the 7, and 1 then has to empty S2 to S5 again.
    for (int index : {3, 0, 7, 1}) {
        stars().starCliked(index);
        EXPECT_TRUE(active("/Canvas/Dialog/Box/Submit"));
        EXPECT_EQ(stars().starsRated, index);
        // Stars are numbered from 1, so an index of 3 expects S1 to S3 clicked and S4 and S5
        // unclicked, and an index of 0 expects none clicked.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(component<engine::Image>("/Canvas/Dialog/Box/Stars/S" + std::to_string(k)).sprite,
                      k <= index ? stars().ClickedStar : stars().UnclickedStar)
                << "star " << k << " after a click on " << index;
    }
}

struct Submit {
    int stars;
    bool storePage;
    friend void PrintTo(const Submit& s, std::ostream* os) { *os << s.stars << " stars"; }
};

class RatingSubmit : public Rating, public ::testing::WithParamInterface<Submit> {};

TEST_P(RatingSubmit, FourOrFiveStarsGoToTheStoreFewerToAFeedbackMail) {
    // The store address and the support mail are set here, so the expected strings below do not
    // depend on the configuration the game comes with.
    engine::AdConfig config;
    config.storeAddress = "https://bayguard.example/store/bayguard";
    config.supportEmail = "support@bayguard.example";
    engine::Ads::of(*e).configure(config);
    pattern(3);
    stars().starCliked(GetParam().stars);
    stars().RateUsSubmit();
    EXPECT_FALSE(active("/Canvas/Dialog/Box"));
    EXPECT_TRUE(active("/Canvas/Dialog/Thanks"));
    EXPECT_EQ(component<engine::Text>("/Canvas/Dialog/Thanks/Text").text,
              GetParam().storePage ? RateSystem::kThanksStore : RateSystem::kThanksMail)
        << "the thank-you says what was opened";
    if (GetParam().storePage) {
        EXPECT_EQ(lastOpened(), "https://bayguard.example/store/bayguard");
    } else {
        // The mail's subject and body are percent-encoded, %20 for a space and %3A for a colon, so
        // the subject reads "Issues With: Bayguard Platform: linux".
        EXPECT_EQ(lastOpened(),
                  "mailto:support@bayguard.example?subject=Issues%20With%3A%20Bayguard%20Platform%3A%20linux"
                  "&body=Please%20Type%20Your%20Feedback%20Below");
    }
}

// The values sit on both sides of the boundary: 4 is the lowest rating that opens the store and 3
// the highest that opens a mail. A rating of 0 can be submitted too and counts as feedback.
INSTANTIATE_TEST_SUITE_P(Stars, RatingSubmit,
                         ::testing::Values(Submit{5, true}, Submit{4, true}, Submit{3, false}, Submit{1, false},
                                           Submit{0, false}));

TEST_F(Rating, OpeningThePanelAgainResetsItToNoStars) {
    pattern(3);
    stars().starCliked(4);
    // The panel is hidden and shown within the same scene. A reload would bring new components
    // with no stars anyway, and would not show that opening the panel does the reset.
    dialog().HideDilaog();
    dialog().showDilaog();
    EXPECT_EQ(stars().starsRated, 0);
    EXPECT_EQ(component<engine::Image>("/Canvas/Dialog/Box/Stars/S1").sprite, stars().UnclickedStar);
}

}  // namespace
