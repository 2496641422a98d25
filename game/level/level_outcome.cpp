// Deciding a level two seconds after the deciding check, the reward, and the buttons
// of the pause and outcome panels.
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_manager.h"
#include "game/player/character.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"

namespace {

// The active audio sources under `g`, in the scene's order, into a list whose room was
// made when the level started: deciding a level allocates nothing.
void collectActiveSources(const engine::GameObject& g, std::vector<engine::Ref<engine::AudioSource>>& out) {
    if (!g.activeInHierarchy()) return;
    g.forEachComponent<engine::AudioSource>([&](engine::AudioSource* s) { out.emplace_back(s); });
    for (const auto& child : g.children()) collectActiveSources(*child, out);
}

}  // namespace

void LevelManager::OnLevelCheck() {
    GameManager& gm = GameManager::Instance();
    // The first deciding check settles the level: a kill right after the last delivery,
    // or a death inside the two-second window, changes nothing, so the reward, the event
    // and the outcome sound come once. A victory and a defeat in the same window go to
    // whichever was checked first.
    if (outcome_ != Outcome::None) return;
    if (Objectives > 0 && !gm.lost()) return;
    outcome_ = Objectives <= 0 ? Outcome::Won : Outcome::Lost;
    // The objective banner's last instruction (take the civilian to the camp, destroy the
    // robot) is no longer true once the level is decided.
    if (instructionBanner) instructionBanner->setActive(false);
    auto clip = Objectives <= 0 ? SFX_Elements.LevelCompleteSFX : SFX_Elements.LevelFailedSFX;
    if (SFX_Elements.Background_SFX) SFX_Elements.Background_SFX->setActive(false);
    StopAllSounds();
    if (SFX_Elements.FXAudioSource && clip) SFX_Elements.FXAudioSource->playOneShot(clip);
    startRoutine(OnLevelStatus(), "OnLevelStatus");
}

void LevelManager::StopAllSounds() {
    allAudioSource.clear();
    if (const engine::Scene* scene = engine().scene())
        for (const auto& root : scene->roots()) collectActiveSources(*root, allAudioSource);
    for (auto& s : allAudioSource)
        if (s) s->setEnabled(false);
    if (SFX_Elements.FXAudioSource) SFX_Elements.FXAudioSource->setEnabled(true);
}

engine::Routine LevelManager::OnLevelStatus() {
    co_await engine::WaitSeconds{2};
    cancelInvoke();
    if (SFX_Elements.CoundDownSFX) SFX_Elements.CoundDownSFX->setActive(false);
    GameManager& gm = GameManager::Instance();
    std::string n = std::to_string(gm.CurrentLevel);
    if (outcome_ == Outcome::Lost) {
        setMinimapAlpha(0);
        setMinimapPanelActive(false);
        if (Game_Elements.LevelFailed) Game_Elements.LevelFailed->setActive(true);
        designEvent("GameFailed_" + n);
    } else {
        UpdateLevel();
        designEvent("GameCompleted_" + n);
        setMinimapPanelActive(false);
        setMinimapAlpha(0);
        bool last = Current == static_cast<int>(Levels.size());
        auto& panel = last ? Game_Elements.FinalComplete : Game_Elements.LevelComplete;
        if (panel) panel->setActive(true);
    }
    engine().setTimeScale(0);
}

void LevelManager::UpdateLevel() {
    GameManager& gm = GameManager::Instance();
    gm.SetCoins(200);
    engine().log().print("coins: {}", gm.GetCoins());
    Preferences& prefs = Preferences::Instance();
    if (Current == prefs._level && Current < static_cast<int>(Levels.size())) {
        prefs._level = prefs._level + 1;
        prefs.Save();
    }
}

void LevelManager::PauseGame() {
    designEvent("GamePaused_" + std::to_string(GameManager::Instance().CurrentLevel));
    setMinimapAlpha(0);
    engine().setTimeScale(0);
    setMinimapPanelActive(false);
    pauseAudio(true);
}

void LevelManager::ResumeGame() {
    setMinimapAlpha(1);
    engine().setTimeScale(1);
    setMinimapPanelActive(true);
    pauseAudio(false);
}

void LevelManager::RetryLevel() {
    engine().setTimeScale(1);
    pauseAudio(false);
    showLoadingScreen();
    engine::SceneManager::of(engine()).reload();
}

void LevelManager::NextLevel() {
    engine().setTimeScale(1);
    if (Current >= static_cast<int>(Levels.size())) return;
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel += 1;
    gm.SessionStatus = 1;
    showLoadingScreen();
    loadScene(2);
}

void LevelManager::MainMenu() {
    engine().setTimeScale(1);
    showLoadingScreen();
    loadScene(1);
}

void LevelManager::showLoadingScreen() {
    if (Game_Elements.LoadingScreen) Game_Elements.LoadingScreen->setActive(true);
}

void LevelManager::loadScene(int buildIndex) {
    engine::SceneManager::of(engine()).load(buildIndex);
}
