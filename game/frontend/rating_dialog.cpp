// The prompt's schedule in the stored settings and the one-launch flag of GameManager.
#include "game/frontend/rating_dialog.h"

#include "engine/core/engine.h"
#include "engine/services/ads.h"
#include "engine/store/store.h"
#include "game/progress/game_manager.h"

// Decides at each start of the screen whether the prompt appears, from a start counter and the
// last answer, both kept in the store. The counter returns to 0 at the first start of a launch and
// when onStart shows the prompt. The answer that eventHandler stores sets the interval the next
// starts are compared with.
int RatingDialog::startsBetweenPrompts(int response) {
    switch (response) {
        case RATING_RESPONSE_RATEUS: return 10;
        case RATING_RESPONSE_LATER: return 3;
        case RATING_RESPONSE_NO: return 6;
        default: return 0;  // an unknown answer never shows the prompt
    }
}

void RatingDialog::onStart() {
    HideDilaog();
    engine::Store& store = engine().store();
    GameManager& gm = GameManager::Instance();
    if (!gm.IsGameStart) {
        gm.IsGameStart = true;
        store.setInt(PREF_NO_OF_TIMES_PLAYED, 0);
    }
    // With no answer stored, starts 1 and 2 only save the count; start 3 equals the interval for
    // "later", so the count is cleared and the prompt shown.
    int starts = store.getInt(PREF_NO_OF_TIMES_PLAYED, 0) + 1;
    store.setInt(PREF_NO_OF_TIMES_PLAYED, starts);
    int response = store.getInt(PREF_RATING_RESPONSE, RATING_RESPONSE_LATER);
    if (starts != startsBetweenPrompts(response)) return;
    store.setInt(PREF_NO_OF_TIMES_PLAYED, 0);
    showDilaog();
}

void RatingDialog::eventHandler(std::string btnTag) {
    int response = btnTag == "no" ? RATING_RESPONSE_NO
                 : btnTag == "yes" ? RATING_RESPONSE_RATEUS
                 : btnTag == "later" ? RATING_RESPONSE_LATER
                                     : 0;
    // 0 is free as the mark for an unknown tag because the real answers are 1 to 3.
    if (response == 0) {
        engine().log().print("rating: button tag \"{}\" is none of yes, no, later; ignored", btnTag);
        return;
    }
    engine().store().setInt(PREF_RATING_RESPONSE, response);
    HideDilaog();
}

void RatingDialog::ShowRateUsWebsite() { engine::Ads::of(engine()).openStorePage(); }

void RatingDialog::showDilaog() {
    if (RateUsDilog) RateUsDilog->setActive(true);
}

void RatingDialog::HideDilaog() {
    if (RateUsDilog) RateUsDilog->setActive(false);
}
