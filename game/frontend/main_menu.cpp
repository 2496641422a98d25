// The menu's start, its per-frame coin display and Back key, and its buttons.
#include "game/frontend/main_menu.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/services/browser.h"
#include "engine/ui/text.h"
#include "game/frontend/screen_helpers.h"
#include "game/progress/game_manager.h"

// The subscription lives exactly as long as the menu is active, so a video shown while
// the menu is not loaded pays nothing.
void MainMenu::onEnable() {
    // The callback captures this, so the handle is kept for onDisable to end the subscription.
    // Payment comes from this callback; ShowRewardedVideo only asks for the video.
    rewarded_ = engine::Ads::of(engine()).onRewardedShown(
        [this](int, bool shown) {
            if (shown) freeCoins();
        },
        this);
}

void MainMenu::onDisable() {
    engine::Ads::of(engine()).unsubscribe(rewarded_);
    // Back to the field's initial value, so no ended handle is kept.
    rewarded_ = 0;
}

void MainMenu::onStart() {
    engine().setTimeScale(1);
    engine::Analytics::of(engine()).designEvent("MainMenu");
    showCoins();
    engine().targetFrameRate = 60;
    engine::Audio::of(engine()).setPaused(false);
    // The method is named by a string, so renaming EndAnimation means changing this line and its
    // registration too.
    invoke("EndAnimation", 0.5);
}

void MainMenu::onUpdate() {
    // Read again each frame, so a change in the stored balance appears without a call to
    // showCoins.
    if (coinstext) coinstext->text = std::to_string(frontend::quietCoins(engine()));
    // The activeSelf test keeps a held key from activating the open dialog again on each frame.
    if (ExitDialog && !ExitDialog->activeSelf() && frontend::backKeyHeld(engine())) ExitDialog->setActive(true);
}

void MainMenu::showCoins() {
    if (coinstext) coinstext->text = std::to_string(GameManager::Instance().GetCoins());
}

void MainMenu::EndAnimation() {
    if (buttons) buttons->setEnabled(false);
}

void MainMenu::OnClick_Play() {
    engine::SceneManager::of(engine()).load("LevelSelect");
}

void MainMenu::OnClick_Exit() { engine().requestQuit(); }

void MainMenu::OnClick_MoreGames() {
    // The address comes from the ads configuration, as does the privacy policy's, so a new page
    // needs no change here.
    engine::Browser::of(engine()).open(engine::Ads::of(engine()).config().developerPageAddress);
}

void MainMenu::OnClick_PrivacyPolicy() {
    engine::Browser::of(engine()).open(engine::Ads::of(engine()).config().privacyPolicyAddress);
}

void MainMenu::ShowRewardedVideo() { engine::Ads::of(engine()).showRewarded(kRewardedPlacement); }

void MainMenu::freeCoins() { GameManager::Instance().SetCoins(kVideoReward); }
