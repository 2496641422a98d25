// The front end's types for scene files.
#include "game/frontend/register_frontend.h"

#include "engine/scene/registry.h"
#include "engine/ui/canvas_group.h"
#include "game/frontend/cutscene_handler.h"

void registerFrontendTypes() {
    engine::registerType<CutsceneHandler>("CutsceneHandler")
        .field("canvas", &CutsceneHandler::canvas)
        .field("cutscene", &CutsceneHandler::cutscene)
        .field("cutscene1", &CutsceneHandler::cutscene1)
        .method("NextCutscene", &CutsceneHandler::NextCutscene)
        .method("Endcutscene", &CutsceneHandler::Endcutscene);
}
