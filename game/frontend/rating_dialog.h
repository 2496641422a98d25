// When to ask the player for a rating: counted in starts of the screen that carries the
// prompt within one launch, every 3rd start until answered, every 6th after "no" and
// every 10th after "yes".
#pragma once

#include <string>

#include "engine/core/component.h"

class RatingDialog : public engine::Component {
public:
    static constexpr int RATING_RESPONSE_RATEUS = 1;
    static constexpr int RATING_RESPONSE_LATER = 2;
    static constexpr int RATING_RESPONSE_NO = 3;
    static constexpr const char* PREF_NO_OF_TIMES_PLAYED = "NO_OF_TIMES_PLAYED";
    static constexpr const char* PREF_RATING_RESPONSE = "RATING_RESPONSE";

    engine::Ref<engine::GameObject> RateUsDilog;

    // "yes", "no" or "later"; any other tag leaves the prompt up.
    void eventHandler(std::string btnTag);
    void ShowRateUsWebsite();
    void showDilaog();
    void HideDilaog();

    // The start of the screen at which the last answer `response` shows the prompt.
    [[nodiscard]] static int startsBetweenPrompts(int response);

protected:
    void onStart() override;
};
