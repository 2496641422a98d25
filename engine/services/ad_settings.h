// The ad service's settings as a scene sets them (the start-up scene carries one), and
// the service's operations as handlers a button can be bound to. While active it also
// fires its own events: onReady when the service is ready, onRewarded with the
// placement number each time a rewarded video was shown.
#pragma once

#include <string>

#include "engine/scene/event.h"
#include "engine/services/ads.h"

namespace engine {

class AdSettings : public Component {
public:
    std::string storeAddress = AdConfig{}.storeAddress;
    std::string developerPageAddress = AdConfig{}.developerPageAddress;
    std::string privacyPolicyAddress = AdConfig{}.privacyPolicyAddress;
    std::string termsAddress = AdConfig{}.termsAddress;
    std::string supportEmail = AdConfig{}.supportEmail;
    std::string productName = AdConfig{}.productName;
    double readySeconds = AdConfig{}.readySeconds;
    double loadSeconds = AdConfig{}.loadSeconds;
    double videoSeconds = AdConfig{}.videoSeconds;
    Event onReady;
    Event onRewarded;

    [[nodiscard]] AdConfig config() const;

    void Initialize(bool consent) { Ads::of(engine()).initialize(consent); }
    void Preload(int placement) { Ads::of(engine()).preloadRewarded(placement); }
    void ShowRewarded(int placement) { Ads::of(engine()).showRewarded(placement); }
    void OpenStorePage() { Ads::of(engine()).openStorePage(); }
    void OpenDeveloperPage();
    void OpenPrivacyPolicy();
    void OpenTerms();

    void onEnable() override;
    void onDisable() override;

private:
    Ads::Subscription ready_ = 0, rewarded_ = 0;
};

}  // namespace engine
