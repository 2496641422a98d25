// The navigation mesh cache: a second load of the same level reads the mesh from disk,
// changed geometry bakes anew, a damaged file is baked over, no data directory no cache;
// a mesh shipped with the game stands in for the first bake.
#include <cstring>
#include <fstream>
#include <iterator>

#include "nav_fixture.h"

namespace {

using nav_test::kFloorAndWall;
using nav_test::scene;
using nav_test::TempDir;
using nav_test::World;

// Counts the .navmesh files in the navcache folder. The folder is tested for first because
// directory_iterator throws on a missing one, and a run that cached nothing should count as 0.
// Each comparison adds 1 or 0 to the total.
std::size_t cacheFiles(const std::filesystem::path& dir) {
    std::size_t n = 0;
    if (std::filesystem::exists(dir / "navcache"))
        for (auto& e : std::filesystem::directory_iterator(dir / "navcache")) n += e.path().extension() == ".navmesh";
    return n;
}

// The first World lives in its own block so that it is gone before the second one opens the same
// data directory.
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
    // The shorter text matches a bake of any level, so this rules out every bake and not just that
    // of navlevel.
    EXPECT_EQ(second.linesWith("nav: baked"), 0);
    EXPECT_EQ(second.linesWith("nav: loaded from cache navlevel"), 1);
    // An equal polygon count and a path between the two sides show that the loaded mesh is usable,
    // not merely that a file was opened.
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
    // Changed geometry gets a cache file of its own and the earlier one stays, hence two.
    EXPECT_EQ(cacheFiles(dir.path), 2u);
}

TEST(Cache, DamagedFileIsBakedOver) {
    TempDir dir;
    { World first(scene(kFloorAndWall), dir.path); }
    // A single load leaves a single file, so the first directory entry is the one wanted.
    auto file = std::filesystem::directory_iterator(dir.path / "navcache")->path();
    // Halving the file makes its length disagree with the payload size in its header, which is
    // what the log line below reports.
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

// The meshes the game ships in its content folder: a first launch (no cache) loads the
// one made for the level's geometry instead of baking; one that is damaged is not used.
TEST(Cache, AShippedMeshIsLoadedInsteadOfABakeWhileItFitsTheGeometry) {
    // One directory collects the cache file of an ordinary bake; the other plays the game's
    // content folder, which gets a copy of that file.
    TempDir baked, content;
    int polygons = 0;
    {
        World first(scene(kFloorAndWall), baked.path);
        polygons = first.nav->polygonCount();
    }
    std::filesystem::create_directories(content.path / "navmeshes");
    const auto cached = std::filesystem::directory_iterator(baked.path / "navcache")->path();
    // Keeps the cache file's name, since the shipped mesh is looked for under that name in
    // navmeshes.
    const auto shipped = content.path / "navmeshes" / cached.filename();
    std::filesystem::copy_file(cached, shipped);
    {
        // A new, empty data directory stands for a first launch: no cache file can answer in place
        // of the shipped mesh.
        TempDir data;
        World w(scene(kFloorAndWall), data.path, content.path);
        EXPECT_EQ(w.linesWith("nav: loaded the shipped mesh of navlevel: " + std::to_string(polygons) + " polygons"), 1);
        EXPECT_EQ(w.linesWith("nav: baked"), 0);
        EXPECT_EQ(cacheFiles(data.path), 0u) << "a shipped mesh is not copied into the cache";
        EXPECT_TRUE(w.nav->findPath({0, 0, -5}, {0, 0, 5}));
    }
    {
        // Without a data directory, the mesh can only come from the content folder or from a bake.
        // A shipped mesh for other geometry is passed over silently, whereas the damaged one
        // further down is reported.
        World moved(scene(R"(
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
            {"name": "Wall", "position": [2, 1, 0], "components": [{"type": "BoxCollider", "size": [10, 2, 1]}]})"),
                    {}, content.path);
        EXPECT_EQ(moved.linesWith("nav: baked navlevel"), 1) << "the shipped mesh is for other geometry";
        EXPECT_EQ(moved.linesWith("shipped mesh"), 0);
    }
    std::filesystem::resize_file(shipped, std::filesystem::file_size(shipped) / 2);
    World damaged(scene(kFloorAndWall), {}, content.path);
    EXPECT_EQ(damaged.linesWith("nav: shipped mesh " + shipped.string() + " cut short or padded; not used"), 1);
    EXPECT_EQ(damaged.linesWith("nav: baked navlevel"), 1);
    EXPECT_EQ(damaged.nav->polygonCount(), polygons);
}

// Both loads bake, although the levels are equal, because neither was given a directory to keep
// the mesh in.
TEST(Cache, NoDataDirectoryMeansNoCache) {
    World w(scene(kFloorAndWall));
    EXPECT_EQ(w.linesWith("nav: baked navlevel"), 1);
    World again(scene(kFloorAndWall));
    EXPECT_EQ(again.linesWith("nav: baked navlevel"), 1);
}

}  // namespace

namespace {

// The cache file: magic, key, payload size, payload checksum (FNV-1a), then the tile.
constexpr std::size_t kHeader = 32;

std::string readFile(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// a World opens it.
void writeFile(const std::filesystem::path& f, const std::string& bytes) {
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
}
// Computes 64-bit FNV-1a over the bytes from the given offset to the end; with nothing to read it
// returns the starting value.
std::uint64_t fnv(const std::string& bytes, std::size_t from) {
    std::uint64_t h = 14695981039346656037ull;
    // The cast matters where char is signed: 0x80 would otherwise widen to a number with all its
    // upper bits set and change the sum. The multiplication is meant to wrap, as unsigned
    // arithmetic does.
    for (std::size_t i = from; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return h;
}

// One way to spoil a cached tile. With resum false the old checksum stays and must catch the
// change; with resum true the checksum matches again, so the checks behind it have to find the
// fault.
struct Damage {
    const char* name;
    bool resum;                         // write a matching checksum, as a forged or buggy writer would
    void (*apply)(std::string& tile);   // the tile's bytes, after the file header
    const char* logged;                 // part of the one log line
};

// Overwrites one int in place through memcpy, which needs no alignment. The caller must keep the
// offset and the int's four bytes inside the tile.
void setInt(std::string& tile, std::size_t at, int v) { std::memcpy(tile.data() + at, &v, sizeof v); }

// The offsets count ints into the tile's own header: polyCount is the seventh, so it sits at 6 * 4
// = 24 bytes, vertCount at 28 and maxLinkCount at 32.
const Damage kDamage[] = {
    {"garbled_payload", false, [](std::string& t) { t[t.size() / 2] ^= 0x5a; }, "checksum does not match"},
    // dtMeshHeader: magic, version, x, y, layer, userId, polyCount, vertCount, maxLinkCount, ...
    {"poly_count_lies", true, [](std::string& t) { setInt(t, 6 * sizeof(int), 1 << 20); }, "counts more than the data holds"},
    {"negative_count", true, [](std::string& t) { setInt(t, 7 * sizeof(int), -5); }, "a negative count"},
    {"link_count_lies", true, [](std::string& t) { setInt(t, 8 * sizeof(int), 1 << 28); }, "counts more than the data holds"},
    {"not_a_tile", true, [](std::string& t) { setInt(t, 0, 0x12345678); }, "not a tile of this Detour version"},
};

TEST(Cache, DamagedOrLyingTileIsRebakedWithOneLine) {
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(d.name);
        TempDir dir;
        { World first(scene(kFloorAndWall), dir.path); }
        auto file = std::filesystem::directory_iterator(dir.path / "navcache")->path();
        std::string bytes = readFile(file);
        // Makes sure that there is a tile behind the header and that the fields edited lie within
        // it.
        ASSERT_GT(bytes.size(), kHeader + 200);
        std::string tile = bytes.substr(kHeader);
        d.apply(tile);
        // The edits keep the tile's length, so the payload size in the header still holds and the
        // load gets past the length check to the fault under test.
        bytes.replace(kHeader, std::string::npos, tile);
        if (d.resum) {
            const std::uint64_t sum = fnv(bytes, kHeader);
            // The checksum fills the last eight bytes of the 32-byte header, from offset 24, and
            // covers only what follows the header.
            std::memcpy(bytes.data() + 24, &sum, sizeof sum);
        }
        writeFile(file, bytes);
        {
            World second(scene(kFloorAndWall), dir.path);
            // Counting "baking again" and the reason separately, each exactly once, shows that the
            // load gave up at the expected check and did not report a second fault.
            EXPECT_EQ(second.linesWith("baking again"), 1);
            EXPECT_EQ(second.linesWith(d.logged), 1);
            EXPECT_EQ(second.linesWith("nav: baked navlevel"), 1);
            EXPECT_TRUE(second.nav->findPath({0, 0, -5}, {0, 0, 5}));
        }
        World third(scene(kFloorAndWall), dir.path);
        EXPECT_EQ(third.linesWith("nav: loaded from cache"), 1) << "the new bake replaced it";
    }
}

}  // namespace
