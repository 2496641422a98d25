/*
 * Makes the attract mode's component type known to the engine's registry and adds the built-in
 * player to an engine as a system.
 */
#include "game/bot/register_bot.h"


#include "engine/core/engine.h"
#include "engine/scene/registry.h"
#include "game/bot/attract_mode.h"
#include "game/bot/autoplay.h"

void registerBotTypes() {
    engine::registerType<AttractMode>("AttractMode")
        .field("idleSeconds", &AttractMode::idleSeconds)
        .field("levels", &AttractMode::levels);
}

void addAutoplayBot(engine::Engine& engine) {
    engine.systemOrAdd<bot::AutoplayBot>(engine);
}
