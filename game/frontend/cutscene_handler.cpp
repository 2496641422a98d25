// Two shots, 2 and 4.5 seconds of game time, then the instruction panel.
#include "game/frontend/cutscene_handler.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "game/level/level_manager.h"

void CutsceneHandler::onEnable() {
    showHud(false);
    holdGameCameras(true);
    invoke("NextCutscene", 2.0);
    invoke("Endcutscene", 6.5);
}

// A hidden HUD takes no touches either: a button nobody can see is not pressed.
void CutsceneHandler::showHud(bool shown) {
    for (auto& group : canvas) {
        if (!group) continue;
        group->alpha = shown ? 1.0f : 0.0f;
        group->blocksRaycasts = shown;
        group->interactable = shown;
    }
}

// The shots are cameras of their own: the game's cameras stand aside while they run.
void CutsceneHandler::holdGameCameras(bool held) {
    if (!held) {
        for (auto& c : held_)
            if (c) c->setEnabled(true);
        held_.clear();
        return;
    }
    for (engine::GameObject* o : engine().findAllWithTag("MainCamera")) {
        if (o->isChildOf(gameObject())) continue;
        for (engine::Camera* c : o->getComponents<engine::Camera>())
            if (c->enabled()) {
                c->setEnabled(false);
                held_.emplace_back(c);
            }
    }
}

void CutsceneHandler::NextCutscene() {
    if (cutscene) cutscene->setActive(false);
    if (cutscene1) cutscene1->setActive(true);
}

void CutsceneHandler::Endcutscene() {
    showHud(true);
    holdGameCameras(false);
    if (LevelManager* level = LevelManager::Instance()) level->ShowInstruction();
    gameObject().setActive(false);
}
