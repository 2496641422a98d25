// The cross-scene state and the coin balance.
#include "game/progress/game_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/engine.h"
#include "game/core/tags.h"
#include "game/level/level_manager.h"
#include "game/progress/settings.h"

namespace {
std::unique_ptr<GameManager>& slot() {
    static std::unique_ptr<GameManager> instance;
    return instance;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& g = slot();
    if (!g) g.reset(new GameManager());
    return *g;
}

void GameManager::ResetInstanceForTests() { slot().reset(); }

int GameManager::GetCoins() const {
    auto& s = progress::settings();
    progress::log("coins: " + std::to_string(s.getInt("coins", 0)));
    return s.getInt("coins", 0);
}

void GameManager::SetCoins(int coins) {
    auto& s = progress::settings();
    // In 64 bits, then kept to the int range: a balance near the limit stays at the limit
    // instead of wrapping round to a negative one (or a positive one, going down).
    const std::int64_t sum = static_cast<std::int64_t>(GetCoins()) + coins;
    const int total = static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (total != sum) progress::log("coins: " + std::to_string(sum) + " is out of range; kept at " + std::to_string(total));
    s.setInt("coins", total);
    progress::log("coins set: " + std::to_string(s.getInt("coins", 0)));
}

void GameManager::TaskComplete() {
    engine::Engine* e = engine::Engine::current();
    engine::GameObject* controller = e ? e->findWithTag(tags::GameController) : nullptr;
    if (!controller) {
        progress::log("task complete: no level controller in this scene");
        return;
    }
    if (auto* level = controller->getComponent<LevelManager>()) level->CompleteTask();
}
