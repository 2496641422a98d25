// The consent dialog of the start-up scene: asked once, on the first launch. The answer
// is stored and passed to the ad service as its user-consent flag on this and every
// later launch.
#pragma once

#include <string>

#include "engine/core/component.h"

class ConsentScript : public engine::Component {
public:
    // 1 once the question was answered, whichever the answer.
    static constexpr const char* kConsentAccepted = "ConsentAccepted";
    // The answer itself: 1 yes, 0 no. A launch that finds the question answered but no
    // answer stored gives no consent: the game never assumes one the player did not give.
    static constexpr const char* kConsentGranted = "ConsentGranted";

    engine::Ref<engine::GameObject> dilog;  // the first child of this object, found at start
    std::string TermConditionsLink;

    void Yes();
    void No();
    void openPrivacyPolicy();
    void openTermPolicy();
    void InitilizedSDKs(bool consent);
    void OnAdServiceInitialized();

protected:
    void onStart() override;

private:
    void answer(bool consent);
};
