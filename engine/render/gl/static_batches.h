// Merges renderers that stay still into one vertex buffer per texture, so a city of
// hundreds of boxes costs a handful of draw calls. A renderer joins once its pose has
// not changed for a few frames and leaves as soon as code moves, hides or re-meshes
// it; one that keeps moving is drawn on its own for good. Colour changes of a merged
// renderer's material rebuild its group. Internal to the GL backend.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/mat4.h"
#include "engine/render/mesh_renderer.h"

namespace engine::gl {

struct BatchKey {
    const Texture* texture = nullptr;
    bool castShadows = true;
    friend auto operator<=>(const BatchKey&, const BatchKey&) = default;
};

// The inverse transpose of the model's upper 3x3, column-major, so normals stay square to
// non-uniformly scaled faces.
void normalMatrix(const Mat4& model, float out[9]);

class StaticBatches {
public:
    struct Group {
        BatchKey key;
        std::shared_ptr<Texture> texture;
        std::unique_ptr<GpuMesh> mesh;
        std::vector<MeshRenderer*> members;
        bool dirty = true;
    };

    // Brings the groups up to date with this frame's live renderers. `eligible` says
    // whether a renderer may be merged at all (water never is).
    // `viewer` (the camera's position) orders a group's contents when it is rebuilt.
    template <class Eligible>
    void update(const std::vector<MeshRenderer*>& live, Vec3 viewer, Eligible&& eligible);
    // Renderers not in any group this frame, in live order.
    [[nodiscard]] const std::vector<MeshRenderer*>& loose() const { return loose_; }
    [[nodiscard]] std::map<BatchKey, Group>& groups() { return groups_; }
    // Bumped whenever a group's contents change.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }

    static constexpr int kSettleFrames = 3;       // still frames before a renderer joins
    static constexpr int kRejoinFrames = 120;     // still frames before a mover joins again
    static constexpr int kMaxEvictions = 3;       // movers beyond this stay loose

private:
    struct Track {
        Ref<MeshRenderer> ref;
        MeshRenderer* self = nullptr;  // the key; never read through once dead
        std::uint64_t transformVersion = 0;
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        std::uint64_t materialVersion = 0;
        BatchKey key;
        int stillFrames = 0;
        int evictions = 0;
        bool merged = false;
        bool seen = false;
    };
    void track(MeshRenderer& r, bool eligible);
    void rebuild(Group& g);
    void leave(Track& t);
    std::unordered_map<MeshRenderer*, Track> tracks_;
    std::map<BatchKey, Group> groups_;
    std::vector<MeshRenderer*> loose_;
    Vec3 viewer_{};
    std::uint64_t generation_ = 0;
};

template <class Eligible>
void StaticBatches::update(const std::vector<MeshRenderer*>& live, Vec3 viewer, Eligible&& eligible) {
    viewer_ = viewer;
    for (auto& [r, t] : tracks_) t.seen = false;
    loose_.clear();
    for (MeshRenderer* r : live) {
        track(*r, r->mesh && eligible(*r));
        if (!tracks_[r].merged) loose_.push_back(r);
    }
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (!it->second.seen) {
            leave(it->second);
            it = tracks_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (it->second.dirty) rebuild(it->second);
        if (it->second.members.empty()) {
            it = groups_.erase(it);
            ++generation_;
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
