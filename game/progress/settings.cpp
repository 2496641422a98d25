// Reaching the running engine's store and log from objects that outlive scenes.
#include "game/progress/settings.h"

#include <cstdio>

#include "engine/core/engine.h"

namespace progress {

engine::Store& settings() {
    if (engine::Engine* e = engine::Engine::current()) return e->store();
    static std::unique_ptr<engine::Store> fallback = engine::Store::memory();
    return *fallback;
}

void log(std::string_view line) {
    if (engine::Engine* e = engine::Engine::current()) e->log().write(line);
    else std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace progress
