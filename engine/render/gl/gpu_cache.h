// GPU copies of meshes and textures, made on first use and kept while the CPU-side
// asset lives; a texture whose version moved is uploaded again. Internal to the GL
// backend.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/render/gl/gl_api.h"

namespace engine::gl {

struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

// One vertex array with its buffers; what a draw call draws.
class GpuMesh {
public:
    GpuMesh();
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // A static mesh of at most 65 536 vertices keeps its indices in 16 bits (the driver
    // holds buffers in memory, and the merged city's indices are a good part of it); a
    // dynamic one is uploaded as it comes, every frame.
    void upload(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices, bool dynamic = false);
    // A static mesh uploaded in parts, so no copy of the whole of it is made on the CPU:
    // `begin` sizes the buffers, each `append` adds vertices and their indices counted
    // from the part's first vertex. The parts must fill the sizes given.
    void begin(std::size_t vertexCount, std::size_t indexCount);
    void append(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices);
    // Counts into `drawCalls`.
    void draw(int& drawCalls) const;
    [[nodiscard]] bool empty() const { return count_ == 0; }
    // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT: how the indices are kept.
    [[nodiscard]] GLenum indexType() const { return indexType_; }

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei count_ = 0;
    GLenum indexType_ = GL_UNSIGNED_INT;
    // Where the next appended part goes.
    std::size_t vertexFill_ = 0, indexFill_ = 0;
};

// The vertices of `mesh` as the shaders take them, optionally moved into world space.
void appendVertices(const Mesh& mesh, const float* model, const float* normalMatrix, Color color,
                    std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);

class GpuCache {
public:
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    const GpuMesh& mesh(const std::shared_ptr<const Mesh>& mesh);
    // Binds to the current texture unit; null binds plain white.
    void bindTexture(const std::shared_ptr<Texture>& texture);
    // Forgets what no asset holds any more, and the copies of meshes not in `drawnLoose`
    // (sorted): a mesh whose renderers were all merged is drawn from its group's buffer.
    void prune(std::span<const Mesh* const> drawnLoose);

private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> source;
        std::unique_ptr<GpuMesh> gpu;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> source;
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    std::map<const Mesh*, MeshEntry> meshes_;
    std::map<const Texture*, TextureEntry> textures_;
    GLuint white_ = 0;
};

}  // namespace engine::gl
