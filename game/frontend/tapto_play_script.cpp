// Straight to the main menu.
#include "game/frontend/tapto_play_script.h"

#include "engine/scene/scene_manager.h"

void TaptoPlayScript::LoadMenuScene() {
    if (auto* scenes = engine::SceneManager::of(engine())) scenes->load("MainMenu");
}
