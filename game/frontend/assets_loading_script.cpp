// Texts every two seconds, a bar ticking every tenth of a second, then the main menu:
// with n texts the menu loads 2n + 2 seconds after the loading starts.
#include "game/frontend/assets_loading_script.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/consent_script.h"
#include "game/frontend/screen_helpers.h"

// Two timers that StartLoading sets going together drive the start-up screen: a coroutine that
// puts up the texts and finally loads the next scene, and a repeating tick that fills the bar.
// They exchange no signal and stay in step because the tick count is derived from the number of
// texts. The sequence begins by itself when a consent answer is already stored, otherwise through
// StartDisclaimer.
void AssetsLoadingScript::onStart() {
    if (engine().store().getInt(ConsentScript::kConsentAccepted, 0) == 1) startRoutine(Start_Disclaimer(), "Start_Disclaimer");
}

void AssetsLoadingScript::StartDisclaimer() { startRoutine(Start_Disclaimer(), "Start_Disclaimer"); }

engine::Routine AssetsLoadingScript::Start_Disclaimer() {
    co_await engine::WaitSeconds{1.0};
    StartLoading();
}

void AssetsLoadingScript::StartLoading() {
    // An empty list would make ticks 0 and leave the division below without a finite result.
    if (Instructions.empty()) {
        frontend::reportBadData(*this, "Instructions is empty: the loading sequence needs at least one text");
        return;
    }
    if (FillBar) FillBar->setFillAmount(0);
    // Twenty ticks of 0.1 s span one text's 2 s: 3 texts give 60 steps of 1/60, so the bar is full
    // at about 6 s and the scene loads at 8 s.
    int ticks = 20 * static_cast<int>(Instructions.size());
    incrementvalue = 1.0f / static_cast<float>(ticks);
    startRoutine(waitforchange(), "waitforchange");
    invokeRepeating("barset", 0.1, 0.1);
}

void AssetsLoadingScript::barset() {
    if (FillBar) FillBar->setFillAmount(FillBar->fillAmount() + incrementvalue);
}

engine::Routine AssetsLoadingScript::waitforchange() {
    if (i >= 0 && i < static_cast<int>(Instructions.size()) && ShowText)
        ShowText->text = Instructions[static_cast<std::size_t>(i)];
    ++i;
    co_await engine::WaitSeconds{2.0};
    // A fresh run takes over for the next text, with i carrying the position; the run that showed
    // the last text falls through to the load.
    if (i < static_cast<int>(Instructions.size())) {
        startRoutine(waitforchange(), "waitforchange");
        co_return;
    }
    co_await engine::WaitSeconds{2.0};
    engine::SceneManager::of(engine()).load(1);
}
