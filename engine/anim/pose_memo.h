// Poses sampled during one step of the Animation system, by graph and stamp. A pose is
// the same for every Animator whose graph and stamp are equal, and Animators of one kind
// often play in step (figures that started walking together), so each such pose is
// sampled once a frame and copied to the others.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/anim/anim_graph.h"
#include "engine/anim/anim_player.h"

namespace engine {

class PoseMemo {
public:
    // Forgets every pose; the storage stays for the next frame, and so do the graphs the
    // slots hold (a slot lets go of its graph when another graph's pose takes it).
    void clear();
    // The pose of `graph` at `stamp` kept since the last clear, or null.
    [[nodiscard]] const std::vector<Quat>* find(const AnimGraph* graph, const PoseStamp& stamp) const;
    // Keeps a copy of `pose` (sampled from `graph` at `stamp`) while there is room.
    void keep(const std::shared_ptr<const AnimGraph>& graph, const PoseStamp& stamp, const std::vector<Quat>& pose);

private:
    struct Entry {
        std::shared_ptr<const AnimGraph> graph;  // held so that no other graph can take its address
        PoseStamp stamp;
        std::vector<Quat> pose;
    };
    static constexpr std::size_t kMaxEntries = 32;
    std::vector<Entry> entries_;
    std::size_t used_ = 0;
};

}  // namespace engine
