// Handing scene settings to the ad service, and its notifications to scene events.
#include "engine/services/ad_settings.h"

#include "engine/services/browser.h"

namespace engine {

// Copies the scene's settings into the ad service and passes the service's notifications on as
// scene events. onEnable configures the service before subscribing and keeps the two ids that
// onDisable gives back. The page openers use the component's own addresses directly.
AdConfig AdSettings::config() const {
    AdConfig c;
    c.storeAddress = storeAddress;
    c.developerPageAddress = developerPageAddress;
    c.privacyPolicyAddress = privacyPolicyAddress;
    c.termsAddress = termsAddress;
    c.supportEmail = supportEmail;
    c.productName = productName;
    c.readySeconds = readySeconds;
    c.loadSeconds = loadSeconds;
    c.videoSeconds = videoSeconds;
    return c;
}

void AdSettings::OpenDeveloperPage() { Browser::of(engine()).open(developerPageAddress); }
void AdSettings::OpenPrivacyPolicy() { Browser::of(engine()).open(privacyPolicyAddress); }
void AdSettings::OpenTerms() { Browser::of(engine()).open(termsAddress); }

void AdSettings::onEnable() {
    Ads& ads = Ads::of(engine());
    ads.configure(config());
    ready_ = ads.onReady([this] { onReady.invoke(engine()); }, this);
    rewarded_ = ads.onRewardedShown(
        [this](int placement, bool shown) {
            // Refused shows are reported too, with shown false; only a video that ran to its end
            // fires the event.
            if (shown) onRewarded.invoke(engine(), placement);
        },
        this);
}

void AdSettings::onDisable() {
    Ads& ads = Ads::of(engine());
    // Ownership drops handlers only on destruction, so a merely disabled component must
    // unsubscribe itself.
    ads.unsubscribe(ready_);
    ads.unsubscribe(rewarded_);
}

}  // namespace engine
