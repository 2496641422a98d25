// The opening cutscene of level 1: two shots with the HUD hidden, then the level's
// instruction panel.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class CanvasGroup;
class Camera;
}  // namespace engine

class CutsceneHandler : public engine::Component {
public:
    std::vector<engine::Ref<engine::CanvasGroup>> canvas;  // HUD layers hidden meanwhile
    engine::Ref<engine::GameObject> cutscene;               // the first shot
    engine::Ref<engine::GameObject> cutscene1;              // the second shot

    void NextCutscene();
    void Endcutscene();

protected:
    void onEnable() override;

private:
    void showHud(bool shown);
    void holdGameCameras(bool held);

    std::vector<engine::Ref<engine::Camera>> held_;  // the game's cameras, off meanwhile
};
