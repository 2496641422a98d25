// The per-frame memo of sampled poses.
#include "engine/anim/pose_memo.h"

namespace engine {

namespace {
// Bit for bit: a stamp at -0 or NaN shares only with its exact twin.
bool sameStamp(const PoseStamp& a, const PoseStamp& b) {
    return a.state == b.state && a.next == b.next && sameBits(a.at, b.at) && sameBits(a.nextAt, b.nextAt) &&
           sameBits(a.weight, b.weight);
}
}  // namespace

void PoseMemo::clear() { used_ = 0; }

const std::vector<Quat>* PoseMemo::find(const AnimGraph* graph, const PoseStamp& stamp) const {
    for (std::size_t i = 0; i < used_; ++i) {
        const Entry& e = entries_[i];
        if (e.graph.get() == graph && sameStamp(e.stamp, stamp)) return &e.pose;
    }
    return nullptr;
}

void PoseMemo::keep(const std::shared_ptr<const AnimGraph>& graph, const PoseStamp& stamp, const std::vector<Quat>& pose) {
    if (used_ == kMaxEntries) return;
    if (used_ == entries_.size()) entries_.emplace_back();
    Entry& e = entries_[used_++];
    if (e.graph != graph) e.graph = graph;  // a slot mostly holds the same graph frame after frame
    e.stamp = stamp;
    e.pose.assign(pose.begin(), pose.end());
}

}  // namespace engine
