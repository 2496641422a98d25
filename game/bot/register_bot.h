// The built-in player's part of the game: its facility for every engine and the
// attract mode's component type.
#pragma once

namespace engine {
class Engine;
}

void registerBotTypes();
// Adds the (idle) built-in player to an engine whose input and UI are already there.
void addAutoplayBot(engine::Engine& engine);
