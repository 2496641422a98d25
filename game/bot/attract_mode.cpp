// The idle clock runs on real time from the menu's start or the player's last input.
#include "game/bot/attract_mode.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/bot/autoplay.h"
#include "game/progress/game_manager.h"

void AttractMode::onStart() { shownSince_ = engine().time().unscaledTime; }

void AttractMode::onUpdate() {
    bot::AutoplayBot& player = bot::AutoplayBot::of(engine());
    if (player.playing() || levels.empty()) return;
    const double now = engine().time().unscaledTime;
    if (now - std::max(shownSince_, player.lastPlayerInput()) < idleSeconds) return;
    int level = levels[static_cast<std::size_t>(played_++) % levels.size()];
    engine().log().print("attract mode: the menu was left alone; demo of level {}", level);
    // As if chosen in the level select, with the first vehicle.
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = level;
    gm.SessionStatus = 1;
    player.startDemo();
    engine::SceneManager::of(engine()).load("GamePlay");
}
