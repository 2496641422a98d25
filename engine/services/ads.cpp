// The local ad service: its clocks, notifications and log lines.
#include "engine/services/ads.h"

#include <algorithm>

#include "engine/services/browser.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Plays out rewarded videos as deadlines on the unscaled clock. Initialising, preloading and
// showing each set a deadline, and update turns the expired ones into state changes, notifying
// handlers when the service is ready and when a video ends. Showing does not require a finished
// preload, and the end of a video asks for the next preload of its placement. Both kinds of
// handler share one list, told apart by which function is set.
Ads& Ads::of(Engine& engine) { return engine.systemOrAdd<Ads>(engine); }

Ads::Subscription Ads::add(Handler h, const Object* owner) {
    // Ids count up from 1, which leaves 0 free to mean no subscription, as in a fresh AdSettings.
    h.id = nextId_++;
    // Keeps the shared liveness record, not the owner, so it can still be checked after the owner
    // is gone.
    if (owner) h.owner = owner->liveness();
    handlers_.push_back(std::move(h));
    return handlers_.back().id;
}

Ads::Subscription Ads::onReady(std::function<void()> handler, const Object* owner) {
    return add({0, nullptr, std::move(handler), nullptr}, owner);
}

Ads::Subscription Ads::onRewardedShown(std::function<void(int, bool)> handler, const Object* owner) {
    return add({0, nullptr, nullptr, std::move(handler)}, owner);
}

void Ads::unsubscribe(Subscription id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Ads::initialize(bool consent) {
    engine_.log().print("ads: initialise (consent {})", consent ? "given" : "refused");
    consent_ = consent;
    if (ready_) {
        notifyReady();  // already up: a late subscriber still hears it
        return;
    }
    // With the default 0.5, initialising at 2.0 makes the service ready in the first update at 2.5
    // or later.
    readyAt_ = now() + config_.readySeconds;
}

void Ads::preloadRewarded(int placement) {
    if (!ready_) {
        engine_.log().print("ads: preload {} refused: not initialised", placement);
        return;
    }
    // A repeated call must not push back the deadline of a load already under way.
    if (rewardedLoaded(placement) || loading_.count(placement)) return;
    engine_.log().print("ads: preload {}", placement);
    loading_[placement] = now() + config_.loadSeconds;
}

bool Ads::rewardedLoaded(int placement) const {
    auto it = loaded_.find(placement);
    return it != loaded_.end() && it->second;
}

bool Ads::showRewarded(int placement) {
    const char* refusal = !ready_ ? "not initialised" : showing_ ? "a video is already showing" : nullptr;
    if (refusal) {
        engine_.log().print("ads: show {} refused: {}", placement, refusal);
        notifyRewarded(placement, false);
        return false;
    }
    engine_.log().print("ads: show {}{}", placement, rewardedLoaded(placement) ? "" : " (not preloaded)");
    showing_ = placement;
    videoEndsAt_ = now() + config_.videoSeconds;
    // The show uses up the loaded video; left true, it would make the preload at the video's end
    // return early.
    loaded_[placement] = false;
    blockTouches(true);
    return true;
}

double Ads::secondsLeft() const { return showing_ ? std::max(0.0, videoEndsAt_ - now()) : 0.0; }

bool Ads::openStorePage() { return Browser::of(engine_).open(config_.storeAddress); }

bool Ads::openFeedbackEmail(std::string_view subject, std::string_view body) {
    return Browser::of(engine_).openMail(config_.supportEmail, subject, body);
}

void Ads::update() {
    // The small allowance lets a deadline count as reached when the clock is a rounding error
    // short, such as 2.4999999999 for 2.5.
    double t = now() + 1e-9;
    if (readyAt_ && t >= *readyAt_) {
        readyAt_.reset();
        ready_ = true;
        engine_.log().write("ads: ready");
        notifyReady();
    }
    for (auto it = loading_.begin(); it != loading_.end();) {
        if (t < it->second) {
            ++it;
            continue;
        }
        engine_.log().print("ads: loaded {}", it->first);
        loaded_[it->first] = true;
        it = loading_.erase(it);
    }
    if (showing_ && t >= videoEndsAt_) {
        int placement = *showing_;
        // Cleared before the handlers run, so one of them may show another video straight away.
        showing_.reset();
        blockTouches(false);
        engine_.log().print("ads: reward {}", placement);
        preloadRewarded(placement);  // the next video of this placement
        notifyRewarded(placement, true);
    }
}

void Ads::notifyReady() {
    std::erase_if(handlers_, [](const Handler& h) { return h.owner && !h.owner->alive; });
    auto copy = handlers_;  // a handler may subscribe or unsubscribe
    for (auto& h : copy)
        if (h.ready && (!h.owner || h.owner->alive)) h.ready();
}

void Ads::notifyRewarded(int placement, bool shown) {
    std::erase_if(handlers_, [](const Handler& h) { return h.owner && !h.owner->alive; });
    auto copy = handlers_;
    for (auto& h : copy) {
        // The copy can still hold a handler that an earlier one in this round unsubscribed;
        // looking its id up in the live list skips it.
        bool still = std::any_of(handlers_.begin(), handlers_.end(), [&](const Handler& x) { return x.id == h.id; });
        if (h.rewarded && still && (!h.owner || h.owner->alive)) h.rewarded(placement, shown);
    }
}

void Ads::blockTouches(bool on) {
    if (UiSystem* ui = engine_.system<UiSystem>()) ui->setPointerBlocked(on);
}

}  // namespace engine
