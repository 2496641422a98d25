// The level select: one button per level, all of them open. Choosing a level records it
// for the level scene and shows its objective panel; starting it shows a loading panel
// for five seconds, then loads the vehicle select in the background behind a bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/component.h"

namespace engine {
class Button;
class Image;
class Text;
struct SceneLoadProgress;
}  // namespace engine

class LevelSelect : public engine::Component {
public:
    static constexpr double kLoadingWait = 5.0;

    std::vector<engine::Ref<engine::Button>> LevelButtons;  // button k stands for level k + 1
    std::vector<std::shared_ptr<engine::Sprite>> levels;    // picture of level k + 1
    std::vector<std::string> obj;                           // objective of level k + 1
    engine::Ref<engine::GameObject> objPanel;
    engine::Ref<engine::Image> levelImage;
    engine::Ref<engine::Text> objText;
    engine::Ref<engine::GameObject> next;
    engine::Ref<engine::GameObject> Load_Screen;
    engine::Ref<engine::Image> FillBar;
    engine::Ref<engine::Text> coins;
    int levelOverride = 0;  // when not 0, written over the stored furthest level
    // Progress on the buttons: children of each level button by these names are switched
    // on for a level won before, for the furthest level reached, and for the level chosen.
    std::string doneMark = "Done";
    std::string furthestMark = "Furthest";
    std::string chosenMark = "Chosen";
    engine::Ref<engine::Text> levelTitle;  // "Level 3" on the objective panel
    std::shared_ptr<const engine::SceneLoadProgress> async;

    void PlayLevel(int level);
    void PlayGame();
    void ShowObj(int level);
    void startGame();
    void BackBtn();
    void GameQuit();
    void LevelStatus();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    [[nodiscard]] int levelInRange(int level) const;
    void mark(const std::string& name, int level, bool on);

    double waitStarted_ = -1;  // game time the five-second wait began
    int chosen_ = 0;
    int furthest_ = 1;  // the stored furthest level, within the buttons
    engine::Routine AdWait();
    engine::Routine LevelStart();
};
