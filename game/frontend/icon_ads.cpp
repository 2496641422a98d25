// Small for three seconds of game time, then large for the rest of the screen.
#include "game/frontend/icon_ads.h"

#include "engine/core/engine.h"
#include "engine/services/browser.h"
#include "game/frontend/screen_helpers.h"

void IconAds::onStart() {
    if (!gameObject().child(0)) frontend::reportBadData(*this, "the large icon must be the first child of this object");
    startRoutine(growIcon(), "growIcon");
}

engine::Routine IconAds::growIcon() {
    co_await engine::WaitSeconds{kSmallSeconds};
    if (smalIconAds) smalIconAds->setActive(false);
    if (engine::GameObject* large = gameObject().child(0)) large->setActive(true);
}

void IconAds::ClickOnAd(const std::string& path) { engine::Browser::of(engine()).open(path); }
