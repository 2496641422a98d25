// Tracking of still renderers and the rebuild of a merged group.
#include "engine/render/gl/static_batches.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/mat4.h"

namespace engine::gl {

void normalMatrix(const Mat4& m, float out[9]) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    float s = std::abs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // The inverse transpose is the cofactor matrix over the determinant.
    float cof[9] = {(e * i - f * h), -(d * i - f * g), (d * h - e * g), -(b * i - c * h), (a * i - c * g),
                    -(a * h - b * g), (b * f - c * e), -(a * f - c * d), (a * e - b * d)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row * 3 + col] * s;
}

void StaticBatches::track(MeshRenderer& r, bool eligible) {
    Track& t = tracks_[&r];
    if (t.ref.get() != &r) {
        t = Track{};
        t.ref = Ref<MeshRenderer>(&r);
        t.self = &r;
    }
    t.seen = true;
    std::uint64_t tv = r.transform().version();
    const Material* mat = r.material.get();
    std::uint64_t mv = mat ? mat->version : 0;
    BatchKey key{r.shownTexture().get(), r.castShadows};

    bool moved = tv != t.transformVersion || r.mesh.get() != t.mesh;
    if (moved) {
        if (t.merged) {
            leave(t);
            ++t.evictions;
        }
        t.stillFrames = 0;
    } else {
        ++t.stillFrames;
    }
    if (t.merged && (mat != t.material || mv != t.materialVersion || key != t.key)) {
        // Colour baked into the group's vertices, or a new texture: refresh the group(s).
        leave(t);
    }
    t.transformVersion = tv;
    t.mesh = r.mesh.get();
    t.material = mat;
    t.materialVersion = mv;
    t.key = key;

    int needed = t.evictions == 0 ? kSettleFrames : kRejoinFrames;
    if (!t.merged && eligible && t.evictions <= kMaxEvictions && t.stillFrames >= needed) {
        Group& g = groups_[key];
        g.key = key;
        g.texture = r.shownTexture();
        g.members.push_back(&r);
        g.dirty = true;
        t.merged = true;
    }
    if (t.merged && !eligible) leave(t);
}

void StaticBatches::leave(Track& t) {
    if (!t.merged) return;
    t.merged = false;
    auto it = groups_.find(t.key);
    if (it == groups_.end()) return;
    auto& m = it->second.members;
    m.erase(std::remove(m.begin(), m.end(), t.self), m.end());
    it->second.dirty = true;
}

void StaticBatches::rebuild(Group& g) {
    g.dirty = false;
    ++generation_;
    if (g.members.empty()) return;
    // Near things first and the big ones (the ground) last, as seen from where the camera
    // was at the rebuild: what is in front then hides what is behind before it is shaded.
    std::vector<std::pair<float, MeshRenderer*>> order;
    for (MeshRenderer* r : g.members) {
        Vec3 size = scale(r->mesh->boundsMax - r->mesh->boundsMin, r->transform().lossyScale());
        bool big = std::fabs(size.x) + std::fabs(size.y) + std::fabs(size.z) > 60;
        order.push_back({distance(r->transform().position(), viewer_) + (big ? 1e6f : 0.0f), r});
    }
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // The buffers are sized up front and filled member by member, so the CPU holds one
    // member's vertices at a time rather than a second copy of the merged city.
    std::size_t vertexCount = 0, indexCount = 0;
    for (auto& [size, r] : order) vertexCount += r->mesh->positions.size(), indexCount += r->mesh->indices.size();
    if (!g.mesh) g.mesh = std::make_unique<GpuMesh>();
    g.mesh->begin(vertexCount, indexCount);
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (auto& [size, r] : order) {
        Mat4 model = worldMatrix(r->transform());
        float nm[9];
        normalMatrix(model, nm);
        Color c = r->material ? r->material->color : Color::white();
        vertices.clear(), indices.clear();
        appendVertices(*r->mesh, model.data(), nm, c, vertices, indices);
        g.mesh->append(vertices, indices);
    }
}

}  // namespace engine::gl
