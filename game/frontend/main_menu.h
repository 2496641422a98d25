// The main menu: the coin balance, a rewarded video that pays 300 coins, the way to the
// level select, outside pages, and on a phone's Back key the exit dialog.
#pragma once

#include "engine/core/component.h"
#include "engine/services/ads.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class MainMenu : public engine::Component {
public:
    static constexpr int kRewardedPlacement = 6;
    static constexpr int kVideoReward = 300;

    engine::Ref<engine::Text> coinstext;
    engine::Ref<engine::Animator> buttons;  // the buttons' entry animation, off after 0.5 s
    engine::Ref<engine::GameObject> ExitDialog;

    void OnClick_Play();
    void OnClick_Exit();
    void OnClick_MoreGames();
    void OnClick_PrivacyPolicy();
    void ShowRewardedVideo();
    void freeCoins();
    void EndAnimation();

protected:
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    void showCoins();
    engine::Ads::Subscription rewarded_ = 0;
};
