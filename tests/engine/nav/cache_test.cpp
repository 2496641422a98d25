// The navigation mesh cache: a second load of the same level reads the mesh from disk,
// changed geometry bakes anew, a damaged file is baked over, no data directory no cache.
#include <fstream>

#include "nav_fixture.h"

namespace {

using nav_test::kFloorAndWall;
using nav_test::scene;
using nav_test::TempDir;
using nav_test::World;

std::size_t cacheFiles(const std::filesystem::path& dir) {
    std::size_t n = 0;
    if (std::filesystem::exists(dir / "navcache"))
        for (auto& e : std::filesystem::directory_iterator(dir / "navcache")) n += e.path().extension() == ".navmesh";
    return n;
}

TEST(Cache, SecondLoadOfTheSameLevelDoesNotBakeAgain) {
    TempDir dir;
    int polygons = 0;
    {
        World first(scene(kFloorAndWall), dir.path);
        EXPECT_EQ(first.linesWith("nav: baked navlevel"), 1);
        EXPECT_EQ(first.linesWith("nav: loaded from cache"), 0);
        polygons = first.nav->polygonCount();
        EXPECT_GT(polygons, 0);
    }
    EXPECT_EQ(cacheFiles(dir.path), 1u);
    World second(scene(kFloorAndWall), dir.path);
    EXPECT_EQ(second.linesWith("nav: baked"), 0);
    EXPECT_EQ(second.linesWith("nav: loaded from cache navlevel"), 1);
    EXPECT_EQ(second.nav->polygonCount(), polygons);
    EXPECT_TRUE(second.nav->findPath({0, 0, -5}, {0, 0, 5}));
}

TEST(Cache, MovedGeometryBakesAgain) {
    TempDir dir;
    { World first(scene(kFloorAndWall), dir.path); }
    std::string moved = scene(R"(
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Wall", "position": [1, 1, 0], "components": [{"type": "BoxCollider", "size": [10, 2, 1]}]})");
    World second(moved, dir.path);
    EXPECT_EQ(second.linesWith("nav: baked navlevel"), 1);
    EXPECT_EQ(cacheFiles(dir.path), 2u);
}

TEST(Cache, DamagedFileIsBakedOver) {
    TempDir dir;
    { World first(scene(kFloorAndWall), dir.path); }
    auto file = std::filesystem::directory_iterator(dir.path / "navcache")->path();
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    {
        World second(scene(kFloorAndWall), dir.path);
        EXPECT_EQ(second.linesWith("cut short or padded; baking again"), 1);
        EXPECT_EQ(second.linesWith("nav: baked navlevel"), 1);
        EXPECT_TRUE(second.nav->hasMesh());
    }
    World third(scene(kFloorAndWall), dir.path);
    EXPECT_EQ(third.linesWith("nav: loaded from cache"), 1) << "the new bake replaced it";
}

TEST(Cache, NoDataDirectoryMeansNoCache) {
    World w(scene(kFloorAndWall));
    EXPECT_EQ(w.linesWith("nav: baked navlevel"), 1);
    World again(scene(kFloorAndWall));
    EXPECT_EQ(again.linesWith("nav: baked navlevel"), 1);
}

}  // namespace
