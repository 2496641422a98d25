// Reading glTF 2.0 through tinygltf: nodes, meshes, material colours, base-colour
// images and node animations. Images are not decoded here: the asset library loads them as textures by file.
#include "engine/assets/gltf_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wuseless-cast"  // a g++ warning only
#endif
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// Column-major 4x4, enough for node transforms.
using M4 = std::array<float, 16>;

M4 identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Returns a * b, so a point goes through b first and a second. Element (row, c) sits at c * 4 +
// row. Swapping the arguments changes the result, which matters where loadGltfModel chains a
// parent, a node and the mirror.
M4 mul(const M4& a, const M4& b) {
    M4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

// Builds translation * rotation * scale directly: the first three columns are the scaled unit axes
// after the rotation, the fourth is the translation. The scale therefore acts along the node's own
// axes, before it is turned.
M4 trs(Vec3 t, Quat q, Vec3 s) {
    Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
}

// Treats p as having w = 1, so the translation in m[12..14] is added; the bottom row is ignored,
// which suits the affine matrices built here.
Vec3 point(const M4& m, Vec3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation column, because moving a node must not bend its normals, and
// normalizes again since a scale in m changes the length.
Vec3 direction(const M4& m, Vec3 v) {
    return Vec3{m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z}
        .normalized();
}

// A node's pose in engine axes: mirroring x turns a rotation (x, y, z, w) into
// (x, -y, -z, w) and a translation (x, y, z) into (-x, y, z).
void nodePose(const tinygltf::Node& n, GltfNode& out) {
    // A full matrix takes precedence over separate translation, rotation and scale, and the return
    // below skips those. Its 16 values are column-major as in M4, so they copy across in order.
    if (n.matrix.size() == 16) {
        M4 m{};
        for (int i = 0; i < 16; ++i) m[static_cast<std::size_t>(i)] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        out.position = {-m[12], m[13], m[14]};
        Vec3 sx{m[0], m[1], m[2]}, sy{m[4], m[5], m[6]}, sz{m[8], m[9], m[10]};
        // Column lengths give the scale. Mirroring x only flips signs, so the lengths can be taken
        // from the unmirrored columns.
        out.scale = {sx.length(), sy.length(), sz.length()};
        // A mirrored basis: rebuild the rotation from the mirrored forward and up axes.
        Vec3 f = Vec3{-sz.x, sz.y, sz.z}.normalized(), u = Vec3{-sy.x, sy.y, sy.z}.normalized();
        out.rotation = Quat::lookRotation(f, u);
        return;
    }
    // A part the file leaves out has size 0 and keeps the value GltfNode started with, so a node
    // without a scale stays at 1, 1, 1.
    if (n.translation.size() == 3)
        out.position = {-static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                        static_cast<float>(n.translation[2])};
    if (n.rotation.size() == 4)
        out.rotation = Quat{static_cast<float>(n.rotation[0]), -static_cast<float>(n.rotation[1]),
                            -static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
                           .normalized();
    if (n.scale.size() == 3)
        out.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
}

// Turns accessor indices into plain arrays. The public readers both go through accessor() for the
// index and span() for the byte range before they touch any data, and every failure lands in one
// error string. It keeps a reference to the model, which must outlive it.
class Reader {
public:
    Reader(const tinygltf::Model& model, std::string file) : m_(model), file_(std::move(file)) {}

    // Floats of one accessor, `n` per element; false with `error_` set on a bad one.
    bool floats(int index, int n, std::vector<float>& out) {
        const tinygltf::Accessor* a = accessor(index);
        if (!a) return false;
        // Exact match only: normalized byte or short values, which glTF allows for texture
        // coordinates, are refused rather than converted, and that fails the whole load.
        if (a->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a->type)) != n)
            return fail("accessor " + std::to_string(index) + " is not " + std::to_string(n) + " floats an element");
        const unsigned char* base = nullptr;
        std::size_t stride = 0;
        if (!span(*a, static_cast<std::size_t>(n) * 4, base, stride)) return false;
        out.resize(a->count * static_cast<std::size_t>(n));
        // Copies element by element because the stride may exceed the element size when attributes
        // are interleaved. memcpy also avoids assuming that the bytes are aligned for float.
        for (std::size_t i = 0; i < a->count; ++i)
            std::memcpy(&out[i * static_cast<std::size_t>(n)], base + i * stride, static_cast<std::size_t>(n) * 4);
        return true;
    }

    bool indices(int index, std::vector<std::uint32_t>& out) {
        const tinygltf::Accessor* a = accessor(index);
        if (!a) return false;
        // Size 0 marks every other component type, which the check below rejects along with
        // non-scalar accessors.
        std::size_t size = a->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                           : a->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                           : a->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                                        : 0;
        if (size == 0 || a->type != TINYGLTF_TYPE_SCALAR)
            return fail("accessor " + std::to_string(index) + " is not unsigned indices");
        const unsigned char* base = nullptr;
        std::size_t stride = 0;
        if (!span(*a, size, base, stride)) return false;
        out.resize(a->count);
        for (std::size_t i = 0; i < a->count; ++i) {
            const unsigned char* p = base + i * stride;
            std::uint32_t v = 0;
            if (size == 1) v = *p;
            // glTF stores numbers little-endian, so the low byte comes first: bytes 0x34, 0x12
            // give 0x1234.
            if (size == 2) v = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
            if (size == 4) std::memcpy(&v, p, 4);
            out[i] = v;
        }
        return true;
    }

    // Keeps the first message only, so a later failure can't hide the cause. It always returns
    // false, which lets callers write "return fail(...)"; accessor() ignores that and returns null
    // instead.
    bool fail(const std::string& what) {
        if (error_.empty()) error_ = file_ + ": " + what;
        return false;
    }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    const tinygltf::Accessor* accessor(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size()) {
            fail("no accessor " + std::to_string(index));
            return nullptr;
        }
        const auto& a = m_.accessors[static_cast<std::size_t>(index)];
        if (a.sparse.isSparse) {
            fail("accessor " + std::to_string(index) + " is sparse, which models here do not use");
            return nullptr;
        }
        return &a;
    }

    // Where an accessor's elements start and how far apart they are, checked against
    // its buffer so a short or lying file never reads past the end.
    bool span(const tinygltf::Accessor& a, std::size_t elementSize, const unsigned char*& base, std::size_t& stride) {
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
            return fail("an accessor has no buffer view");
        const auto& view = m_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m_.buffers.size())
            return fail("a buffer view has no buffer");
        const auto& buffer = m_.buffers[static_cast<std::size_t>(view.buffer)].data;
        // A byteStride of 0 means the elements are tightly packed, so the step is then the element
        // size itself.
        stride = view.byteStride ? view.byteStride : elementSize;
        std::size_t start = view.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a full stride: 10 elements of 12 bytes at
        // stride 32 need 32 * 9 + 12 = 300 bytes, not 320. The zero case is separate because count
        // - 1 would wrap around.
        std::size_t need = a.count == 0 ? 0 : stride * (a.count - 1) + elementSize;
        if (stride < elementSize || a.byteOffset + need > view.byteLength || view.byteOffset + view.byteLength > buffer.size())
            return fail("an accessor reaches past the end of its buffer");
        base = buffer.data() + start;
        return true;
    }

    const tinygltf::Model& m_;
    std::string file_;
    std::string error_;
};

// White is the neutral tint, so a primitive without a material (index -1) or without a four-part
// factor keeps its texture's colours unchanged.
Color factorColor(const tinygltf::Model& m, int material) {
    if (material < 0 || static_cast<std::size_t>(material) >= m.materials.size()) return Color::white();
    const auto& f = m.materials[static_cast<std::size_t>(material)].pbrMetallicRoughness.baseColorFactor;
    if (f.size() != 4) return Color::white();
    return {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
}

// Follows material to texture to image and returns the image's index, not the texture's.
// loadGltfModel fills imageFiles in image order, so the result indexes that list directly; -1
// means there is no base-colour image.
int baseImage(const tinygltf::Model& m, int material) {
    if (material < 0 || static_cast<std::size_t>(material) >= m.materials.size()) return -1;
    int tex = m.materials[static_cast<std::size_t>(material)].pbrMetallicRoughness.baseColorTexture.index;
    if (tex < 0 || static_cast<std::size_t>(tex) >= m.textures.size()) return -1;
    return m.textures[static_cast<std::size_t>(tex)].source;
}

// Appends a glTF mesh to `out`, each point through `xf` (which already holds the x mirror).
bool appendMesh(Reader& r, const tinygltf::Model& m, int meshIndex, const M4& xf, Mesh& out, int& image) {
    if (meshIndex < 0 || static_cast<std::size_t>(meshIndex) >= m.meshes.size()) return r.fail("a node names no mesh");
    for (const auto& prim : m.meshes[static_cast<std::size_t>(meshIndex)].primitives) {
        // Lines, points, strips and fans are skipped without an error. A mode of -1 means the mode
        // was left unset and is taken as triangles, glTF's default.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
        auto attr = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        if (attr("POSITION") < 0) return r.fail("a primitive has no POSITION");
        std::vector<float> pos, nrm, uv, col;
        if (!r.floats(attr("POSITION"), 3, pos)) return false;
        if (attr("NORMAL") >= 0 && !r.floats(attr("NORMAL"), 3, nrm)) return false;
        if (attr("TEXCOORD_0") >= 0 && !r.floats(attr("TEXCOORD_0"), 2, uv)) return false;
        const std::size_t count = pos.size() / 3;
        // Attributes are read side by side per point, so their lengths must agree: 24 points need
        // 72 normal floats and 48 uv floats. An empty array counts as absent and gets a default
        // below.
        if ((!nrm.empty() && nrm.size() != count * 3) || (!uv.empty() && uv.size() != count * 2))
            return r.fail("a primitive's attributes differ in length");
        std::vector<std::uint32_t> idx;
        if (prim.indices >= 0) {
            if (!r.indices(prim.indices, idx)) return false;
        } else {
            // Without an index accessor each run of three points is a triangle, so the indices are
            // simply 0, 1, 2 and so on.
            for (std::uint32_t i = 0; i < count; ++i) idx.push_back(i);
        }
        // Checked against this primitive's own point count before base is added; afterwards a bad
        // index could quietly land on another primitive's points.
        for (std::uint32_t i : idx)
            if (i >= count) return r.fail("a primitive's index " + std::to_string(i) + " is past its " + std::to_string(count) + " points");
        Color tint = factorColor(m, prim.material);
        // The first primitive with a base-colour image decides for the whole mesh; later ones are
        // consulted only while image is still negative.
        if (image < 0) image = baseImage(m, prim.material);
        // Primitives share one set of arrays, so their indices are shifted by the points already
        // there: after a first primitive of 24 points, index 0 of the second becomes 24.
        auto base = static_cast<std::uint32_t>(out.positions.size());
        for (std::size_t i = 0; i < count; ++i) {
            out.positions.push_back(point(xf, {pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]}));
            out.normals.push_back(nrm.empty() ? Vec3::up() : direction(xf, {nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]}));
            // glTF's v runs down the image; the engine's textures run from the bottom up.
            out.uvs.push_back(uv.empty() ? Vec2{} : Vec2{uv[i * 2], 1 - uv[i * 2 + 1]});
            out.colors.push_back(tint);
        }
        // Corner order is kept although the mirror reverses the winding: glTF's front faces then
        // end up wound like the primitives in mesh.cpp. One or two leftover indices are dropped,
        // so 8 indices give 2 triangles.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
            out.indices.insert(out.indices.end(), {base + idx[t], base + idx[t + 1], base + idx[t + 2]});
    }
    return true;
}

// The model's animations: each channel's keys, checked against their accessors.
bool readClips(Reader& r, const tinygltf::Model& m, GltfModel& out) {
    for (std::size_t a = 0; a < m.animations.size(); ++a) {
        const auto& anim = m.animations[a];
        const std::string name = anim.name.empty() ? "animation" + std::to_string(a) : anim.name;
        // Fallback names take part too: an unnamed second animation is "animation1" and clashes
        // with one really called that.
        if (out.clips.count(name)) return r.fail("two animations are named \"" + name + "\"");
        GltfClip& clip = out.clips[name];
        for (const auto& ch : anim.channels) {
            if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size() || ch.target_node < 0 ||
                static_cast<std::size_t>(ch.target_node) >= m.nodes.size())
                return r.fail("animation \"" + name + "\" has a channel without its sampler or node");
            const auto& sampler = anim.samplers[static_cast<std::size_t>(ch.sampler)];
            const auto& node = m.nodes[static_cast<std::size_t>(ch.target_node)];
            GltfChannel c;
            c.node = node.name.empty() ? "node" + std::to_string(ch.target_node) : node.name;
            c.path = ch.target_path;
            c.interpolation = sampler.interpolation.empty() ? "LINEAR" : sampler.interpolation;
            if (!r.floats(sampler.input, 1, c.times)) return false;
            // Written as negated comparisons so that NaN fails as well. Times must strictly rise:
            // 0.25, 0.5 passes, 0, 0.5, 0.5 does not. Because of this, times.back() below is the
            // channel's latest key.
            for (std::size_t k = 0; k < c.times.size(); ++k)
                if (!(c.times[k] >= 0) || (k > 0 && !(c.times[k] > c.times[k - 1])))
                    return r.fail("animation \"" + name + "\": the key times of node \"" + c.node + "\" do not rise from 0");
            // Cubic spline output holds three values per key (in-tangent, value, out-tangent), so
            // it would not fit the one-quaternion-per-key check. Such channels, like those for
            // other paths, are stored with their times and no rotations.
            if (c.path == "rotation" && c.interpolation != "CUBICSPLINE") {
                std::vector<float> q;
                if (!r.floats(sampler.output, 4, q)) return false;
                if (q.size() != c.times.size() * 4)
                    return r.fail("animation \"" + name + "\": node \"" + c.node + "\" has " + std::to_string(c.times.size()) +
                                  " key times but " + std::to_string(q.size() / 4) + " rotations");
                for (float v : q)
                    if (!std::isfinite(v)) return r.fail("animation \"" + name + "\": a rotation of node \"" + c.node + "\" is not a number");
                // The same sign change as in nodePose, so that an animated rotation and the rest
                // pose share the engine's axes.
                for (std::size_t k = 0; k < c.times.size(); ++k)
                    c.rotations.push_back(Quat{q[k * 4], -q[k * 4 + 1], -q[k * 4 + 2], q[k * 4 + 3]}.normalized());
            }
            // The longest channel sets the clip's length, whatever its path: channels ending at
            // 1.0 and 2.5 seconds give 2.5.
            if (!c.times.empty()) clip.length = std::max(clip.length, c.times.back());
            clip.channels.push_back(std::move(c));
        }
    }
    return true;
}

// Loads nothing: the asset library reads the images itself, as textures by file name.
bool keepImageUnread(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True reports the image as handled; returning false would make tinygltf reject the model.
    return true;
}

}  // namespace

std::optional<GltfModel> loadGltfModel(const std::filesystem::path& file, std::string* error, bool withWhole) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&keepImageUnread, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    const std::string name = file.string();
    bool ok = file.extension() == ".glb" ? loader.LoadBinaryFromFile(&m, &err, &warn, name)
                                         : loader.LoadASCIIFromFile(&m, &err, &warn, name);
    if (!ok) {
        if (error) *error = name + ": not a readable glTF model: " + (err.empty() ? warn : err);
        return std::nullopt;
    }
    GltfModel out;
    // One entry per image, in the model's order, because imageOf stores indices into this list. An
    // image held in a buffer has an empty uri, and an inline one starts with "data:"; either ends
    // the load.
    for (const auto& img : m.images) {
        if (img.uri.empty() || img.uri.rfind("data:", 0) == 0) {
            if (error) *error = name + ": image \"" + img.name + "\" is not a file beside the model (embedded images are not read)";
            return std::nullopt;
        }
        out.imageFiles.push_back(img.uri);
    }
    Reader r(m, name);
    const M4 mirror = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int wholeImage = -1, unused = -1;
    std::size_t triangles = 0;
    std::vector<bool> seen(m.nodes.size(), false);
    // Visits a node, then its children, passing down the world matrix and the parent's name. A
    // std::function is used so that the lambda can call itself. The seen flags are shared by all
    // roots, so a cycle or a node with two parents ends in an error instead of endless recursion.
    std::function<bool(int, const M4&, const std::string&)> walk = [&](int index, const M4& parentWorld,
                                                                        const std::string& parent) {
        if (index < 0 || static_cast<std::size_t>(index) >= m.nodes.size() || seen[static_cast<std::size_t>(index)])
            return r.fail("node " + std::to_string(index) + " is missing or appears twice in the tree");
        seen[static_cast<std::size_t>(index)] = true;
        const auto& n = m.nodes[static_cast<std::size_t>(index)];
        GltfNode node;
        node.name = n.name.empty() ? "node" + std::to_string(index) : n.name;
        node.parent = parent;
        nodePose(n, node);
        node.hasMesh = n.mesh >= 0;
        // nodePose has already moved the pose into engine axes, so this matrix expects mirrored
        // points. That is why the whole mesh uses world * mirror: with a node at x = 2, file point
        // x = 1 becomes -1, then -3, the mirror image of 3.
        const M4 world = mul(parentWorld, trs(node.position, node.rotation, node.scale));
        if (node.hasMesh) {
            // Meshes are keyed by name, so only nodes that carry one must have distinct names.
            if (out.nodeMeshes.count(node.name)) return r.fail("two nodes are named \"" + node.name + "\"");
            Mesh& own = out.nodeMeshes[node.name];
            own.name = node.name;
            int image = -1;
            if (!appendMesh(r, m, n.mesh, mirror, own, image)) return false;
            if (wholeImage < 0) wholeImage = image;
            if (withWhole && !appendMesh(r, m, n.mesh, mul(world, mirror), out.whole, unused)) return false;
            // Counted from the node's own mesh, so the check for an empty model also works when
            // withWhole is off.
            triangles += own.indices.size() / 3;
            own.computeBounds();
            own.shrinkToFit();
            out.imageOf[node.name] = image;
        }
        // Stored before the children are walked, so a parent comes ahead of its children in the
        // list. It is copied, not moved, because node.name is still needed below.
        out.nodes.push_back(node);
        for (int child : n.children)
            if (!walk(child, world, node.name)) return false;
        return true;
    };
    std::vector<int> roots;
    // Without a valid default scene the first one is used. With no scenes at all there are no
    // roots, and the load ends at the check for zero triangles.
    if (m.defaultScene >= 0 && static_cast<std::size_t>(m.defaultScene) < m.scenes.size()) {
        roots = m.scenes[static_cast<std::size_t>(m.defaultScene)].nodes;
    } else if (!m.scenes.empty()) {
        roots = m.scenes[0].nodes;
    }
    for (int root : roots)
        if (!walk(root, identity(), "")) {
            if (error) *error = r.error();
            return std::nullopt;
        }
    if (!readClips(r, m, out)) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    if (triangles == 0) {
        if (error) *error = name + ": the model's scene holds no triangles";
        return std::nullopt;
    }
    out.whole.computeBounds();
    out.whole.shrinkToFit();
    // The empty key can't clash with a node, since unnamed nodes were given "node" plus their
    // index. The value is the first image found during the walk.
    out.imageOf[""] = wholeImage;
    return out;
}

}  // namespace engine
