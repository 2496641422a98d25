#include "game/bot/register_bot.h"

#include <memory>

#include "engine/core/engine.h"
#include "game/bot/autoplay.h"

void registerBotTypes() {}

void addAutoplayBot(engine::Engine& engine) {
    if (!bot::AutoplayBot::of(engine)) engine.addSystem(std::make_unique<bot::AutoplayBot>(engine));
}
