// "How to play": level 1 chosen as the level select would choose it, tutorial requested.
#include "game/level/how_to_play.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/progress/game_manager.h"
#include "game/progress/tutorial_progress.h"

void HowToPlay::OnClick_HowToPlay() {
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = 1;
    gm.SessionStatus = 1;
    tutorial_progress::askAgain();
    engine().setTimeScale(1);
    engine::SceneManager::of(engine()).load(kLevelScene);
}
