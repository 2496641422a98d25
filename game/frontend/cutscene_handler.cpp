// Two shots, 2 and 4.5 seconds of game time, then the instruction panel.
#include "game/frontend/cutscene_handler.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "game/level/level_manager.h"

void CutsceneHandler::onEnable() {
    setCanvasAlpha(0);
    invoke("NextCutscene", 2.0);
    invoke("Endcutscene", 6.5);
}

void CutsceneHandler::setCanvasAlpha(float alpha) {
    for (auto& group : canvas)
        if (group) group->alpha = alpha;
}

void CutsceneHandler::NextCutscene() {
    if (cutscene) cutscene->setActive(false);
    if (cutscene1) cutscene1->setActive(true);
}

void CutsceneHandler::Endcutscene() {
    setCanvasAlpha(1);
    if (LevelManager* level = LevelManager::Instance()) level->ShowInstruction();
    gameObject().setActive(false);
}
