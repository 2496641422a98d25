// Stars, the question line and where the submit button sends the player.
#include "game/frontend/rate_system.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/services/ads.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/screen_helpers.h"

// Keeps the player's rating in starsRated and lets it decide where submitting leads. Enabling the
// panel puts the count and the star pictures back to zero; a star click stores its number,
// repaints the row and shows the submit button. RateUsSubmit then reads the stored count for both
// the thanks text and the destination.
void RateSystem::onEnable() {
    starsRated = 0;
    fillStars(0);
    if (contentText)
        contentText->text = "<b>Enjoying " + engine::Ads::of(engine()).productName() + "?</b>";
}

void RateSystem::fillStars(int filled) {
    if (!Stars) return;
    if (Stars->childCount() < static_cast<std::size_t>(kStars))
        frontend::reportBadData(*this, "Stars holds " + std::to_string(Stars->childCount()) + " images, not 5");
    // With filled at 3, indices 0 to 2 get ClickedStar, 3 and 4 get UnclickedStar; a null star is
    // skipped.
    for (int k = 0; k < kStars; ++k) {
        engine::GameObject* star = Stars->child(static_cast<std::size_t>(k));
        engine::Image* image = star ? star->getComponent<engine::Image>() : nullptr;
        if (image) image->sprite = k < filled ? ClickedStar : UnclickedStar;
    }
}

void RateSystem::starCliked(int index) {
    if (SubmitButton) SubmitButton->setActive(true);
    // The index is a count from 1: a 3 fills three stars.
    starsRated = index;
    fillStars(index);
}

void RateSystem::RateUsSubmit() {
    if (RateUsBox) RateUsBox->setActive(false);
    if (ThanksBox) ThanksBox->setActive(true);
    engine::Ads& ads = engine::Ads::of(engine());
    if (thanksText) thanksText->text = starsRated > 3 ? kThanksStore : kThanksMail;
    if (starsRated > 3) {
        ads.openStorePage();
        return;
    }
    ads.openFeedbackEmail("Issues With: " + ads.productName() + " Platform: " + engine().config().platform,
                          "Please Type Your Feedback Below");
}
