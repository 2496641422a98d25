// What the level controller asks of the engine's services: the global audio pause,
// analytics events and the minimap's HUD group and panel.
#include "engine/audio/audio.h"
#include "engine/services/analytics.h"
#include "engine/services/minimap.h"
#include "engine/ui/canvas_group.h"
#include "game/level/level_manager.h"
#include "game/player/character.h"

void LevelManager::setMinimapAlpha(float alpha) {
    if (minimap) minimap->alpha = alpha;
}

void LevelManager::setMinimapPanelActive(bool active) {
    Character* hub = Character::Instance();
    if (!hub || !hub->map) return;
    if (engine::GameObject* panel = hub->map->gameObject().parent()) panel->setActive(active);
}

void LevelManager::pauseAudio(bool paused) {
    engine::Audio::of(engine()).setPaused(paused);
}

void LevelManager::designEvent(const std::string& name) { engine::Analytics::of(engine()).designEvent(name); }
