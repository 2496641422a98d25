// Runs one level of the level scene: picks the level, dresses and places the player,
// wakes the level's content, shows the instruction panel (pausing the game), counts the
// objectives, runs the banner, the HUD counter and the timer, and decides the outcome.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/singleton.h"
#include "game/level/level_data.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

class LevelManager : public engine::SingletonPattern<LevelManager> {
public:
    bool usingBusSelection = false;
    engine::Ref<engine::GameObject> PlayerMain;
    Game_Dialogues Game_Elements;
    SFX_Objects SFX_Elements;
    std::vector<Level_Data> Levels;
    engine::Ref<engine::GameObject> tutorialSpawn;
    int Current = 1;
    bool isTimerEnabled = false;
    std::vector<engine::Ref<engine::Text>> victimCounterTxt;
    engine::Ref<engine::GameObject> instructionBanner;
    engine::Ref<engine::Text> bannerInstruction;
    bool showInstrucitonBanner = true;
    engine::Ref<engine::CanvasGroup> minimap;
    std::vector<std::shared_ptr<engine::Texture>> roboTex;
    std::vector<std::shared_ptr<engine::Texture>> jetskiTex;
    std::vector<std::shared_ptr<engine::Material>> mat;
    std::vector<std::shared_ptr<engine::Sprite>> victim;
    engine::Ref<engine::Image> victimImage;
    engine::Ref<engine::GameObject> cutscene;
    int StartLevel = 1;
    float LevelTime = 0;
    int Objectives = 0;
    int currentObjective = 1;
    std::vector<engine::Ref<engine::AudioSource>> allAudioSource;

    // Level set-up and the running level.
    void CompleteTask();
    void TaskComplete();
    void ShowInstruction();
    void HideInstruction();
    void VictimCounter();
    void GameTimer();
    void SpawnPlayer();
    void ActivateLevel();

    // The outcome and the buttons of the pause and outcome panels.
    void OnLevelCheck();
    engine::Routine OnLevelStatus();
    void StopAllSounds();
    void UpdateLevel();
    void PauseGame();
    void ResumeGame();
    void RetryLevel();
    void NextLevel();
    void MainMenu();

    static void registerType();

    // The outcome the first deciding check settled; later checks change nothing.
    enum class Outcome { None, Won, Lost };
    [[nodiscard]] Outcome outcome() const { return outcome_; }
    // Why a designer's start level cannot be played ("" when it can).
    [[nodiscard]] std::string startLevelProblem() const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;

private:
    [[nodiscard]] const Level_Data* level() const;
    [[nodiscard]] bool tutorialActive() const;
    void placePlayerAtTutorialSpawn();
    void setUpTimer();
    bool setUpLevel();
    void setMinimapAlpha(float alpha);
    void setMinimapPanelActive(bool active);
    void pauseAudio(bool paused);
    void designEvent(const std::string& name);
    void loadScene(int buildIndex);
    void showLoadingScreen();
    void keepLevelInRange();
    void showClock();
    void showCounter();

    Outcome outcome_ = Outcome::None;
    int shownCounter_ = -1;
};
