// Uploads of meshes and textures. Textures are sampled with nearest filtering for the
// small generated images that carry the flat-coloured look, and repeat so tiling works.
#include "engine/render/gl/gpu_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::gl {

// Holds geometry and pictures in GL objects and feeds them to draw calls. appendVertices turns a
// mesh into interleaved vertices and 32-bit indices, GpuMesh::upload (or begin, then append) puts
// those into buffers, and draw issues them. GpuCache keeps its copies by asset address, checks
// through a weak pointer that the address still means the same asset, and drops stale ones in
// prune. A GL context has to be current for uploads, draws, constructors and destructors alike,
// since they call GL directly.
GpuMesh::GpuMesh() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto attrib = [](GLuint i, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(i);
        // GL takes the offset into the bound buffer in a pointer's clothes.
        glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));  // NOLINT(performance-no-int-to-ptr): GL's own API
    };
    attrib(0, 3, offsetof(Vertex, position));
    attrib(1, 3, offsetof(Vertex, normal));
    attrib(2, 2, offsetof(Vertex, uv));
    attrib(3, 4, offsetof(Vertex, color));
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

namespace {

// The highest index into 65 536 vertices is 65 535, the largest value 16 bits hold.
constexpr std::size_t kShortIndexVertices = 65536;

std::size_t indexSize(GLenum type) { return type == GL_UNSIGNED_SHORT ? 2 : 4; }

}  // namespace

void GpuMesh::upload(std::span<const Vertex> v, std::span<const std::uint32_t> idx, bool dynamic) {
    if (!dynamic) {
        begin(v.size(), idx.size());
        append(v, idx);
        return;
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size_bytes()), v.data(), GL_STREAM_DRAW);
    // The index buffer needs no bind here: the vertex array remembers it from the constructor.
    // GL_ARRAY_BUFFER is not part of that state and is bound by hand.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size_bytes()), idx.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
    indexType_ = GL_UNSIGNED_INT;
    count_ = static_cast<GLsizei>(idx.size());
}

// The index width follows from the total, not from one part, because append shifts indices by the
// vertices before them. With 300 indices, 65 536 vertices reserve 600 index bytes and 65 537
// reserve 1200. The contents are undefined until append writes them.
void GpuMesh::begin(std::size_t vertexCount, std::size_t indexCount) {
    indexType_ = vertexCount <= kShortIndexVertices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), nullptr, GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * indexSize(indexType_)), nullptr,
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    vertexFill_ = 0, indexFill_ = 0;
    count_ = 0;
}

// Writes behind what is already there and shifts the indices to match: after a part of 4 vertices,
// index 2 of the next becomes 6. Needs begin first; a part running past the reserved size is a GL
// error and is not written.
void GpuMesh::append(std::span<const Vertex> v, std::span<const std::uint32_t> idx) {
    const auto base = static_cast<std::uint32_t>(vertexFill_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexFill_ * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(v.size_bytes()), v.data());
    const std::size_t size = indexSize(indexType_);
    const auto at = static_cast<GLintptr>(indexFill_ * size);
    if (indexType_ == GL_UNSIGNED_SHORT) {
        std::vector<std::uint16_t> shorts(idx.size());
        for (std::size_t i = 0; i < idx.size(); ++i) shorts[i] = static_cast<std::uint16_t>(base + idx[i]);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, at, static_cast<GLsizeiptr>(shorts.size() * size), shorts.data());
    } else if (base == 0) {
        // The first part needs no shift, so its indices go up without a temporary copy.
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, at, static_cast<GLsizeiptr>(idx.size_bytes()), idx.data());
    } else {
        std::vector<std::uint32_t> moved(idx.begin(), idx.end());
        for (auto& i : moved) i += base;
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, at, static_cast<GLsizeiptr>(moved.size() * size), moved.data());
    }
    glBindVertexArray(0);
    vertexFill_ += v.size(), indexFill_ += idx.size();
    count_ = static_cast<GLsizei>(indexFill_);
}

void GpuMesh::draw(int& drawCalls) const {
    if (count_ == 0) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, indexType_, nullptr);
    ++drawCalls;
}

// Appends behind what the vectors already hold, so several meshes can share one buffer. m is a
// column-major 4 x 4 matrix with the translation in m[12] to m[14], nm a column-major 3 x 3 one;
// nm is read when m is set and must then be set too. A missing normal becomes up, a missing uv
// zero, a missing colour white.
void appendVertices(const Mesh& mesh, const float* m, const float* nm, Color color, std::vector<Vertex>& vertices,
                    std::vector<std::uint32_t>& indices) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        Vec3 p = mesh.positions[i];
        Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::up();
        Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        Vertex v{};
        if (m) {
            Vec3 w{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                   m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
            Vec3 wn = Vec3{nm[0] * n.x + nm[3] * n.y + nm[6] * n.z, nm[1] * n.x + nm[4] * n.y + nm[7] * n.z,
                           nm[2] * n.x + nm[5] * n.y + nm[8] * n.z}
                          .normalized();
            p = w;
            n = wn;
        }
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
        v.uv[0] = uv.x, v.uv[1] = uv.y;
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        v.color[0] = color.r * c.r, v.color[1] = color.g * c.g, v.color[2] = color.b * c.b, v.color[3] = color.a * c.a;
        vertices.push_back(v);
    }
    // Triangles are made to face the way their normals point (counter-clockwise on
    // screen seen from the front through the left-handed view), whichever way a mesh
    // was wound, so culling never hides a visible face.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        const Vertex& a = vertices[base + i0];
        const Vertex& b = vertices[base + i1];
        const Vertex& c = vertices[base + i2];
        Vec3 pa{a.position[0], a.position[1], a.position[2]};
        Vec3 e1 = Vec3{b.position[0], b.position[1], b.position[2]} - pa;
        Vec3 e2 = Vec3{c.position[0], c.position[1], c.position[2]} - pa;
        Vec3 n{a.normal[0] + b.normal[0] + c.normal[0], a.normal[1] + b.normal[1] + c.normal[1],
               a.normal[2] + b.normal[2] + c.normal[2]};
        // With a at the origin, b at (1,0,0), c at (0,0,1) and normals up, the cross product is
        // (0,-1,0) and the dot -3, so the order is kept. With b and c exchanged the dot is +3 and
        // they are swapped. A triangle without area gives 0 and is left alone.
        if (dot(cross(e1, e2), n) > 0) std::swap(i1, i2);
        indices.insert(indices.end(), {base + i0, base + i1, base + i2});
    }
}

namespace {

// Uploads `rgba` as level 0 and, for a mipmapped texture, every smaller level made here
// by averaging 2 x 2 texels. The driver could make them, but a software rasteriser does
// it by drawing with shaders it first has to compile: 70 ms on the first frame for one
// small atlas, against well under a millisecond here.
void uploadLevels(const Texture& t) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    if (!t.mipmaps) return;
    std::vector<std::uint8_t> from(t.rgba.begin(), t.rgba.end()), to;
    int w = t.width, h = t.height;
    // Goes down to 1 x 1 (8 x 2, 4 x 1, 2 x 1, 1 x 1), because under a mipmapped filter GL treats
    // a texture with levels missing as incomplete.
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        to.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4, 0);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                // The clamp matters once a side is down to 1: from a 4 x 1 level y0 and y1 are
                // both 0, so the single row counts twice and the divisor stays 4.
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int px, int py) {
                        return static_cast<int>(from[(static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                                                      static_cast<std::size_t>(px)) * 4 + static_cast<std::size_t>(c)]);
                    };
                    const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    // The + 2 rounds to nearest: 10, 11, 11, 11 sum to 43 and give 11, where plain
                    // division gives 10. Four times 255 still gives 255.
                    to[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) * 4 +
                       static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, to.data());
        from.swap(to);
        w = nw, h = nh;
    }
}

}  // namespace

GpuCache::GpuCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The mesh copies go after this body, when meshes_ is destroyed, so the context must stay current
// until the whole object is gone.
GpuCache::~GpuCache() {
    for (auto& [k, e] : textures_) glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &white_);
}

// Finds the copy by address, then compares the owner, as a new mesh may get the address of a freed
// one; such an entry is replaced and its buffers freed. The mesh must not be null. Vertices
// changed in place later are not noticed, and the reference lasts until the entry is replaced or
// pruned.
const GpuMesh& GpuCache::mesh(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && it->second.source.lock() == mesh) return *it->second.gpu;
    MeshEntry e{mesh, std::make_unique<GpuMesh>()};
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    v.reserve(mesh->positions.size());
    idx.reserve(mesh->indices.size());
    appendVertices(*mesh, nullptr, nullptr, Color::white(), v, idx);
    e.gpu->upload(v, idx);
    auto& slot = meshes_[mesh.get()];
    slot = std::move(e);
    return *slot.gpu;
}

void GpuCache::bindTexture(const std::shared_ptr<Texture>& t) {
    // A pixel array shorter than its size claims also gets white, since glTexImage2D would read
    // past its end: 16 x 16 needs 1024 bytes.
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->rgba.size() < static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4) {
        glBindTexture(GL_TEXTURE_2D, white_);
        return;
    }
    auto& e = textures_[t.get()];
    // True for a brand-new entry, whose weak pointer is empty, and for a reused address, whose old
    // GL texture is deleted first.
    if (e.source.lock() != t) {
        if (e.id) glDeleteTextures(1, &e.id);
        e = TextureEntry{t, 0, 0};
    }
    if (!e.id) {
        glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glBindTexture(GL_TEXTURE_2D, e.id);
    // An entry starts at version 0, so a texture's version has to differ from 0 for its first
    // upload.
    if (e.version != t->version) {
        uploadLevels(*t);
        if (t->mipmaps) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        e.version = t->version;
    }
}

// An unsorted list could make the binary search miss meshes still in use and drop them. A dropped
// mesh is uploaded again when mesh() next asks for it, but references handed out earlier are dead.
void GpuCache::prune(std::span<const Mesh* const> drawnLoose) {
    std::erase_if(meshes_, [&](auto& kv) {
        return kv.second.source.expired() || !std::binary_search(drawnLoose.begin(), drawnLoose.end(), kv.first);
    });
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
