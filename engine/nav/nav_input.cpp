// The bake's input and its cache: colliders gathered in scene order, hashed with FNV-1a
// over their exact bits (a moved crate changes the key), and cache files written beside
// and renamed into place so a crash never leaves half a file under a good name.
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/nav/internal/nav_input.h"
#include "engine/physics/collider.h"

namespace engine::detail {

namespace {

// Version 2 carries a checksum of the tile after its size; older files are baked again.
constexpr char kMagic[8] = {'B', 'G', 'N', 'A', 'V', '0', '0', '2'};

// The running value stays in the object between calls, so bytes fed in several pieces hash the
// same as in one piece, and the order of the calls is part of the result.
class Fnv {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // FNV-1a xors first and multiplies second; swapping the two gives a different hash. The
        // unsigned multiplication wraps modulo 2^64, which is well defined.
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    // Hashes the object's raw bytes, so T must have no padding, whose content is undefined. Values
    // that compare equal can still differ here: 0.0f and -0.0f give different hashes.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    [[nodiscard]] std::uint64_t get() const { return h_; }

private:
    // The standard 64-bit FNV starting value, which is also the hash of no bytes at all.
    std::uint64_t h_ = 14695981039346656037ull;
};

std::uint64_t checksum(const std::vector<unsigned char>& data) {
    Fnv h;
    h.bytes(data.data(), data.size());
    return h.get();
}

}  // namespace

// The triangles come out in the order the scene visits its objects, and bakeKey hashes them in
// that order, so reordering objects makes a new key even when the shape of the level is the same.
TriangleMesh walkableGeometry(const Scene& scene, std::uint32_t layerMask) {
    TriangleMesh out;
    scene.forEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy() || g.destroyed()) return;
        // The range test has to come first, because shifting a 32-bit mask by a negative amount or
        // by 32 and more is undefined. With mask 0b101, layer 2 passes and layer 1 is skipped.
        if (g.layer < 0 || g.layer >= 32 || !((layerMask >> g.layer) & 1u)) return;
        // Colliders attached to a body are left out, as are triggers, so neither becomes ground in
        // the baked mesh.
        for (Collider* c : g.getComponents<Collider>())
            if (c->isActiveAndEnabled() && !c->isTrigger() && !c->attachedBody()) appendWorldTriangles(*c, out);
    });
    return out;
}

std::uint64_t bakeKey(const TriangleMesh& input, const NavBakeSettings& s) {
    Fnv h;
    // With the format tag in the key, a new tag changes the keys and therefore the names of the
    // files looked for.
    h.bytes(kMagic, sizeof kMagic);
    // Fields are hashed one by one in a fixed order rather than as a whole struct, which keeps
    // padding out. A setting that affects the bake must be listed here, or a mesh baked with its
    // old value would still be found.
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                    s.detailSampleMaxError})
        h.value(f);
    h.value(s.maxGridCells);
    // The count marks where the vertices end and the indices begin in the hashed stream.
    h.value(input.vertices.size());
    for (const Vec3& v : input.vertices) {
        h.value(v.x);
        h.value(v.y);
        h.value(v.z);
    }
    for (std::uint32_t i : input.indices) h.value(i);
    return h.get();
}

// Checks run from cheap to costly: header, key, length, then content. An absent file leaves `why`
// untouched, and the caller relies on that to tell a first bake from a rejected file.
std::optional<std::vector<unsigned char>> readNavCache(const std::filesystem::path& file, std::uint64_t key,
                                                       std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;  // not cached yet: nothing to say
    char magic[8];
    std::uint64_t storedKey = 0, size = 0, storedSum = 0;
    in.read(magic, sizeof magic);
    in.read(reinterpret_cast<char*>(&storedKey), sizeof storedKey);
    in.read(reinterpret_cast<char*>(&size), sizeof size);
    in.read(reinterpret_cast<char*>(&storedSum), sizeof storedSum);
    // A file shorter than the header also ends here, since the short read puts the stream in a
    // failed state.
    if (!in || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        why = "not a navigation cache file";
        return std::nullopt;
    }
    // Catches a file whose name no longer matches its content, for example after being copied or
    // renamed.
    if (storedKey != key) {
        why = "made for other geometry";
        return std::nullopt;
    }
    std::error_code ec;
    auto total = std::filesystem::file_size(file, ec);
    // The header takes 8 + 3 * 8 = 32 bytes, so a 100-byte tile needs a file of exactly 132.
    // Testing this before the allocation stops a wrong size field from asking for more memory than
    // the file could fill.
    if (ec || size == 0 || total != sizeof magic + 3 * sizeof(std::uint64_t) + size) {
        why = "cut short or padded";
        return std::nullopt;
    }
    std::vector<unsigned char> data(size);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
    if (!in) {
        why = "cannot be read";
        return std::nullopt;
    }
    // Finds changed bytes in a file that still has the right length.
    if (checksum(data) != storedSum) {
        why = "is damaged (its checksum does not match)";
        return std::nullopt;
    }
    return data;
}

bool writeNavCache(const std::filesystem::path& file, std::uint64_t key, const std::vector<unsigned char>& data,
                   std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        why = "cannot make " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    // The temporary file sits in the target's own directory, so the rename stays within one file
    // system.
    std::filesystem::path temp = file;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        std::uint64_t size = data.size();
        // The field order and widths must match what readNavCache reads: tag, key, size, checksum,
        // tile. Numbers are stored in the machine's own byte order.
        out.write(kMagic, sizeof kMagic);
        out.write(reinterpret_cast<const char*>(&key), sizeof key);
        out.write(reinterpret_cast<const char*>(&size), sizeof size);
        const std::uint64_t sum = checksum(data);
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Stream errors stick, so this one test covers the writes above it. Leaving the block
        // closes the file before it is renamed.
        if (!out) {
            why = "cannot write " + temp.string();
            return false;
        }
    }
    // Replaces a file already under that name, such as one that was just rejected.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        why = "cannot rename " + temp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine::detail
