// The front end's types for scene files.
#include "game/frontend/register_frontend.h"

#include "engine/anim/animator.h"
#include "engine/assets/asset_codecs.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/assets_loading_script.h"
#include "game/frontend/bus_selection.h"
#include "game/frontend/camera_shot.h"
#include "game/frontend/consent_script.h"
#include "game/frontend/cutscene_handler.h"
#include "game/frontend/daily_reward.h"
#include "game/frontend/exit_dialog.h"
#include "game/frontend/icon_ads.h"
#include "game/frontend/level_select.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/rate_system.h"
#include "game/frontend/rating_dialog.h"
#include "game/frontend/settings_panel.h"
#include "game/frontend/tapto_play_script.h"

namespace {

// Makes the front end's components known to the engine by name, with the fields and methods listed
// for each. registerFrontendTypes is the way in: it registers three types itself and then calls
// the four helpers above it, which are local to this file. Each registration is one chain that
// pairs a string with a member pointer. The compiler checks that the member exists but not that
// the string matches it, so a renamed member needs its string looked at by hand.
void registerStartUp() {
    // The member pointers are taken outside the class, so only public members can stand in such a
    // list.
    engine::registerType<ConsentScript>("ConsentScript")
        .field("dilog", &ConsentScript::dilog)
        .field("TermConditionsLink", &ConsentScript::TermConditionsLink)
        .method("Yes", &ConsentScript::Yes)
        .method("No", &ConsentScript::No)
        .method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
        .method("openTermPolicy", &ConsentScript::openTermPolicy)
        .method("InitilizedSDKs", &ConsentScript::InitilizedSDKs)
        .method("OnAdServiceInitialized", &ConsentScript::OnAdServiceInitialized);
    engine::registerType<AssetsLoadingScript>("AssetsLoadingScript")
        .field("Instructions", &AssetsLoadingScript::Instructions)
        .field("ShowText", &AssetsLoadingScript::ShowText)
        .field("i", &AssetsLoadingScript::i)
        .field("FillBar", &AssetsLoadingScript::FillBar)
        .field("incrementvalue", &AssetsLoadingScript::incrementvalue)
        .method("StartDisclaimer", &AssetsLoadingScript::StartDisclaimer)
        .method("StartLoading", &AssetsLoadingScript::StartLoading)
        .method("barset", &AssetsLoadingScript::barset);
    // A chain may be this short: the type is registered with one method and no field.
    engine::registerType<TaptoPlayScript>("TaptoPlayScript").method("LoadMenuScene", &TaptoPlayScript::LoadMenuScene);
}

void registerMenus() {
    // EndAnimation is also the string that MainMenu::onStart passes to invoke, so keep the two
    // alike. The subscription handle and showCoins are private and stay out of the list; onEnable
    // makes a new handle at each activation.
    engine::registerType<MainMenu>("MainMenu")
        .field("coinstext", &MainMenu::coinstext)
        .field("buttons", &MainMenu::buttons)
        .field("ExitDialog", &MainMenu::ExitDialog)
        .method("OnClick_Play", &MainMenu::OnClick_Play)
        .method("OnClick_Exit", &MainMenu::OnClick_Exit)
        .method("OnClick_MoreGames", &MainMenu::OnClick_MoreGames)
        .method("OnClick_PrivacyPolicy", &MainMenu::OnClick_PrivacyPolicy)
        .method("ShowRewardedVideo", &MainMenu::ShowRewardedVideo)
        .method("freeCoins", &MainMenu::freeCoins)
        .method("EndAnimation", &MainMenu::EndAnimation);
    // This is the global struct Ads from exit_dialog.h, not the service engine::Ads. It is a plain
    // record and no component, hence registerRecord, and it is the element type of the adsArray
    // field listed just below.
    engine::registerRecord<Ads>("Ads")
        .field("_image", &Ads::_image)
        .field("_url", &Ads::_url)
        .field("BundleId", &Ads::BundleId);
    // A value given to random does not last when adsArray has entries, since onEnable draws a new
    // one at each opening.
    engine::registerType<ExitDialog>("ExitDialog")
        .field("_adsImage", &ExitDialog::_adsImage)
        .field("adsArray", &ExitDialog::adsArray)
        .field("random", &ExitDialog::random)
        .method("OnAdsButtonClick", &ExitDialog::OnAdsButtonClick);
    // ClickOnAd receives the page to open as its argument, so the address belongs to the caller
    // and there is no field for it. The large icon has no field either: IconAds takes it from the
    // object's first child.
    engine::registerType<IconAds>("IconAds")
        .field("smalIconAds", &IconAds::smalIconAds)
        .method("ClickOnAd", &IconAds::ClickOnAd);
}

void registerSelects() {
    using L = LevelSelect;
    // LevelButtons, levels and obj run in parallel: index 0 of each belongs to level 1, so an
    // entry inserted in one must be inserted in the others. Fields and methods can be mixed in the
    // chain, as the mark names after the methods show. The same word "LevelSelect" is also the
    // scene name that MainMenu::OnClick_Play loads, which is a separate use of it.
    engine::registerType<L>("LevelSelect")
        .field("LevelButtons", &L::LevelButtons)
        .field("levels", &L::levels)
        .field("obj", &L::obj)
        .field("objPanel", &L::objPanel)
        .field("levelImage", &L::levelImage)
        .field("objText", &L::objText)
        .field("next", &L::next)
        .field("Load_Screen", &L::Load_Screen)
        .field("FillBar", &L::FillBar)
        .field("coins", &L::coins)
        .field("levelOverride", &L::levelOverride)
        .method("PlayLevel", &L::PlayLevel)
        .method("PlayGame", &L::PlayGame)
        .method("ShowObj", &L::ShowObj)
        .method("startGame", &L::startGame)
        .method("BackBtn", &L::BackBtn)
        .method("GameQuit", &L::GameQuit)
        .method("LevelStatus", &L::LevelStatus)
        .field("doneMark", &L::doneMark)
        .field("furthestMark", &L::furthestMark)
        .field("chosenMark", &L::chosenMark)
        .field("levelTitle", &L::levelTitle);
    using B = BusSelection;
    // The alias B only shortens the member pointers; the registered name is the full string.
    engine::registerType<B>("BusSelection")
        .field("activeObjectIdx", &B::activeObjectIdx)
        .field("buses", &B::buses)
        .field("specs", &B::specs)
        .field("PlayBtn", &B::PlayBtn)
        .field("totalEarning", &B::totalEarning)
        .field("loading", &B::loading)
        .field("FillBar", &B::FillBar)
        .method("LeftFun", &B::LeftFun)
        .method("RightFun", &B::RightFun)
        .method("setVehiclenumber", &B::setVehiclenumber)
        .method("SelectVehicle", &B::SelectVehicle)
        .method("BackButton", &B::BackButton)
        .method("SetLock", &B::SetLock)
        .method("SetSpecsAndGUn", &B::SetSpecsAndGUn);
}

void registerRewards() {
    // DaysButton and DayReward are both indexed by day, so a longer cycle needs an entry in each.
    // The private lastClaim and dayInCycle cannot be listed here.
    engine::registerType<DailyReward>("DailyReward")
        .field("DailyRewardDilog", &DailyReward::DailyRewardDilog)
        .field("DaysButton", &DailyReward::DaysButton)
        .field("DayReward", &DailyReward::DayReward)
        .field("dayCount", &DailyReward::dayCount)
        .method("GetReward", &DailyReward::GetReward)
        .method("setReward", &DailyReward::setReward)
        .method("SetValues", &DailyReward::SetValues);
    // eventHandler compares its tag exactly, so a caller has to pass "yes", "no" or "later" in
    // lower case; "Yes" would be logged and ignored.
    engine::registerType<RatingDialog>("RatingDialog")
        .field("RateUsDilog", &RatingDialog::RateUsDilog)
        .method("eventHandler", &RatingDialog::eventHandler)
        .method("ShowRateUsWebsite", &RatingDialog::ShowRateUsWebsite)
        .method("showDilaog", &RatingDialog::showDilaog)
        .method("HideDilaog", &RatingDialog::HideDilaog);
    // starCliked needs the star's number, 1 to 5, from its caller. The string keeps the method's
    // own spelling, and whatever looks the method up by name must use that spelling too.
    engine::registerType<RateSystem>("RateSystem")
        .field("Stars", &RateSystem::Stars)
        .field("ClickedStar", &RateSystem::ClickedStar)
        .field("UnclickedStar", &RateSystem::UnclickedStar)
        .field("contentText", &RateSystem::contentText)
        .field("starsRated", &RateSystem::starsRated)
        .field("SubmitButton", &RateSystem::SubmitButton)
        .field("RateUsBox", &RateSystem::RateUsBox)
        .field("ThanksBox", &RateSystem::ThanksBox)
        .field("thanksText", &RateSystem::thanksText)
        .method("starCliked", &RateSystem::starCliked)
        .method("RateUsSubmit", &RateSystem::RateUsSubmit);
}

}  // namespace

// Stands outside the unnamed namespace because register_frontend.h declares it for callers
// elsewhere.
void registerFrontendTypes() {
    engine::registerType<CutsceneHandler>("CutsceneHandler")
        .field("canvas", &CutsceneHandler::canvas)
        .field("cutscene", &CutsceneHandler::cutscene)
        .field("cutscene1", &CutsceneHandler::cutscene1)
        .method("NextCutscene", &CutsceneHandler::NextCutscene)
        .method("Endcutscene", &CutsceneHandler::Endcutscene);
    engine::registerType<SettingsPanel>("SettingsPanel")
        .field("panel", &SettingsPanel::panel)
        .field("musicSlider", &SettingsPanel::musicSlider)
        .field("effectsSlider", &SettingsPanel::effectsSlider)
        .field("feedbackRow", &SettingsPanel::feedbackRow)
        .field("feedbackText", &SettingsPanel::feedbackText)
        .field("qualityText", &SettingsPanel::qualityText)
        .field("frameRateText", &SettingsPanel::frameRateText)
        .method("Open", &SettingsPanel::Open)
        .method("Close", &SettingsPanel::Close)
        .method("SetMusic", &SettingsPanel::SetMusic)
        .method("SetEffects", &SettingsPanel::SetEffects)
        .method("ToggleFeedback", &SettingsPanel::ToggleFeedback)
        .method("ToggleQuality", &SettingsPanel::ToggleQuality)
        .method("ToggleFrameRate", &SettingsPanel::ToggleFrameRate);
    // Only fields are listed, so this registration offers no CameraShot method by name.
    engine::registerType<CameraShot>("CameraShot")
        .field("to", &CameraShot::to)
        .field("lookAt", &CameraShot::lookAt)
        .field("lookAtEnd", &CameraShot::lookAtEnd)
        .field("seconds", &CameraShot::seconds);
    // The helpers cannot be reached from outside this file, so one that is not called here would
    // leave its types unregistered. They pass nothing to one another.
    registerStartUp();
    registerMenus();
    registerSelects();
    registerRewards();
}
