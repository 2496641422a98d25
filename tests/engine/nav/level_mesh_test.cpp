// The real level scene's navigation mesh: the bake, however it cuts the level into bands
// and whatever unreachable spans it drops to save memory, gives the very tile the
// enemies' routes were tuned on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/bootstrap.h"
#include "engine/nav/internal/nav_input.h"
#include "engine/nav/internal/recast_bake.h"
#include "engine/nav/navigation.h"
#include "engine/scene/scene_list.h"
#include "engine/scene/scene_manager.h"
#include "game/progress/game_manager.h"

namespace {

TEST(LevelMesh, TheLevelBakesTheMeshItsRoutesWereTunedOn) {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto e = bayguard::makeEngine(config);
    GameManager::Instance().CurrentLevel = 1;
    GameManager::Instance().SessionStatus = 1;
    auto& scenes = engine::SceneManager::of(*e);
    scenes.loadNow(*scenes.list().indexOf("GamePlay"));
    auto& nav = engine::Navigation::of(*e);
    EXPECT_EQ(nav.polygonCount(), 249);
    const auto input = engine::detail::walkableGeometry(*e->scene(), nav.walkableLayers());
    std::string why;
    auto whole = engine::detail::bakeNavData(input, nav.settings, why, 1 << 20, false);
    auto banded = engine::detail::bakeNavData(input, nav.settings, why);
    ASSERT_TRUE(whole && banded) << why;
    EXPECT_TRUE(banded->data == whole->data);
    std::uint64_t fnv = 14695981039346656037ull;  // FNV-1a, as the cache file's checksum
    for (unsigned char b : banded->data) fnv = (fnv ^ b) * 1099511628211ull;
    EXPECT_EQ(banded->data.size(), 39468u);
    EXPECT_EQ(fnv, 0xc7bb7043b0177f69ull) << "the level's navigation mesh changed";
    // What the first launch holds on top of the game while it bakes: the compact field
    // with the regions stage's buffers (15.5 MB of blocks here, though the cell rows the
    // dropped sea walls leave empty have no pages behind them), never a whole height field.
    EXPECT_LT(banded->scratchPeak, std::size_t{16} << 20) << "the bake's scratch grew";
    EXPECT_GT(whole->scratchPeak, 2 * banded->scratchPeak);
    e.reset();
    GameManager::ResetInstanceForTests();
}

}  // namespace
