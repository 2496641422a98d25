// Straight to the main menu.
#include "game/frontend/tapto_play_script.h"

#include "engine/scene/scene_manager.h"

void TaptoPlayScript::LoadMenuScene() {
    engine::SceneManager::of(engine()).load("MainMenu");
}
