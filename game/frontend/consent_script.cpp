// Asking for consent once and initialising the ad service with the stored answer.
#include "game/frontend/consent_script.h"

#include "engine/core/engine.h"
#include "engine/services/ads.h"
#include "engine/services/browser.h"
#include "engine/store/store.h"
#include "game/frontend/screen_helpers.h"

// Ad set-up waits for a consent answer: a stored one is used at start, otherwise the dialog opens
// and Yes or No supplies it through answer(). Both paths end in InitilizedSDKs, and the ad
// service's ready callback then preloads a rewarded ad.
void ConsentScript::onStart() {
    dilog = gameObject().child(0);
    if (!dilog) frontend::reportBadData(*this, "the consent dialog must be the first child of this object");
    engine::Store& store = engine().store();
    if (store.getInt(kConsentAccepted, 0) == 0) {
        if (dilog) dilog->setActive(true);
        // Leaves the ad service uninitialised until the player answers.
        return;
    }
    if (dilog) dilog->setActive(false);
    InitilizedSDKs(store.getInt(kConsentGranted, 0) == 1);
}

void ConsentScript::answer(bool consent) {
    engine::Store& store = engine().store();
    // Two keys are needed because a refusal is an answer too: No stores 1 and 0, so the next
    // launch skips the dialog and passes false.
    store.setInt(kConsentAccepted, 1);
    store.setInt(kConsentGranted, consent ? 1 : 0);
    InitilizedSDKs(consent);
    if (dilog) dilog->setActive(false);
}

void ConsentScript::Yes() { answer(true); }
void ConsentScript::No() { answer(false); }

void ConsentScript::openPrivacyPolicy() {
    engine::Browser::of(engine()).open(engine::Ads::of(engine()).config().privacyPolicyAddress);
}

void ConsentScript::openTermPolicy() { engine::Browser::of(engine()).open(TermConditionsLink); }

void ConsentScript::InitilizedSDKs(bool consent) {
    engine::Ads& ads = engine::Ads::of(engine());
    // The callback is registered before initialize, so readiness reported during that call is not
    // missed.
    ads.onReady([this] { OnAdServiceInitialized(); }, this);
    ads.initialize(consent);
}

void ConsentScript::OnAdServiceInitialized() { engine::Ads::of(engine()).preloadRewarded(4); }
