// The game's own ad service: initialised with the player's consent, it reports when it
// is ready; it preloads and shows rewarded videos by placement number and reports each
// one shown. A video is a full-screen panel with a countdown (the renderer draws it
// from showing() and secondsLeft()) that runs on unscaled time, so it plays while the
// game is paused; touches reach no widget meanwhile. Settings come from an AdSettings
// component in the start-up scene.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

struct AdConfig {
    std::string storeAddress = "https://store.example.com/apps/bayguard";
    std::string developerPageAddress = "https://store.example.com/developers/bayguard-team";
    std::string privacyPolicyAddress = "https://bayguard.example.com/privacy";
    std::string termsAddress = "https://bayguard.example.com/terms";
    std::string supportEmail = "support@bayguard.example.com";
    std::string productName = "Bayguard";
    double readySeconds = 0.5;  // from initialise to ready
    double loadSeconds = 1;     // from preload to loaded
    double videoSeconds = 5;    // a rewarded video's length
};

class Ads : public System {
public:
    explicit Ads(Engine& engine) : engine_(engine) {}
    // The engine's ad service, added on first use.
    static Ads& of(Engine& engine);

    void configure(const AdConfig& config) { config_ = config; }
    [[nodiscard]] const AdConfig& config() const { return config_; }
    [[nodiscard]] const std::string& supportEmail() const { return config_.supportEmail; }
    [[nodiscard]] const std::string& productName() const { return config_.productName; }

    // Notifications. A handler given an owner is dropped once the owner is destroyed.
    using Subscription = int;
    Subscription onReady(std::function<void()> handler, const Object* owner = nullptr);
    // (placement, shown): shown is false when the video could not be shown at all.
    Subscription onRewardedShown(std::function<void(int, bool)> handler, const Object* owner = nullptr);
    void unsubscribe(Subscription id);

    void initialize(bool consent);
    [[nodiscard]] bool initialized() const { return ready_; }
    [[nodiscard]] std::optional<bool> consent() const { return consent_; }

    void preloadRewarded(int placement);
    [[nodiscard]] bool rewardedLoaded(int placement) const;
    // False (reported as not shown) before initialisation or while another video shows.
    bool showRewarded(int placement);
    [[nodiscard]] bool showing() const { return showing_.has_value(); }
    [[nodiscard]] std::optional<int> showingPlacement() const { return showing_; }
    [[nodiscard]] double secondsLeft() const;

    bool openStorePage();
    bool openFeedbackEmail(std::string_view subject, std::string_view body);

    void update() override;

private:
    struct Handler {
        Subscription id;
        std::shared_ptr<Liveness> owner;  // null: lives until unsubscribed
        std::function<void()> ready;
        std::function<void(int, bool)> rewarded;
    };
    Subscription add(Handler h, const Object* owner);
    void notifyReady();
    void notifyRewarded(int placement, bool shown);
    void blockTouches(bool on);
    [[nodiscard]] double now() const { return engine_.time().unscaledTime; }

    Engine& engine_;
    AdConfig config_;
    std::vector<Handler> handlers_;
    Subscription nextId_ = 1;
    std::optional<bool> consent_;
    std::optional<double> readyAt_;
    bool ready_ = false;
    std::map<int, double> loading_;  // placement -> when loaded
    std::map<int, bool> loaded_;
    std::optional<int> showing_;
    double videoEndsAt_ = 0;
};

}  // namespace engine
