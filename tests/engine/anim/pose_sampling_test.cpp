// A player's sampled pose against the plain way of sampling it, to the bit: for each
// track the keys around the time, slerp between them, identity for joints no track turns,
// and slerp across a fade. The player lays out the joints that hold still once and
// searches only the moving tracks; the graphs here have held joints, moving ones, joints
// no state turns, and a clip that turns one joint by two tracks (the later one wins).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_graph_loader.h"
#include "engine/anim/anim_player.h"

namespace {

using engine::AnimGraph;
using engine::Quat;

std::vector<Quat> plainState(const AnimGraph& g, int state, float at) {
    std::vector<Quat> out(g.joints.size(), Quat::identity());
    for (const engine::JointTrack& track : g.states[static_cast<std::size_t>(state)].tracks) {
        const auto& keys = track.keys;
        auto after = std::upper_bound(keys.begin(), keys.end(), at, [](float t, const engine::PoseKey& k) { return t < k.time; });
        Quat q;
        if (after == keys.begin()) q = keys.front().rotation;
        else if (after == keys.end()) q = keys.back().rotation;
        else q = engine::slerp((after - 1)->rotation, after->rotation, (at - (after - 1)->time) / (after->time - (after - 1)->time));
        out[static_cast<std::size_t>(track.joint)] = q;
    }
    return out;
}

std::vector<Quat> plainPose(const AnimGraph& g, const engine::PoseStamp& s) {
    std::vector<Quat> out = plainState(g, s.state, s.at);
    if (s.next < 0) return out;
    const std::vector<Quat> into = plainState(g, s.next, s.nextAt);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = engine::slerp(out[i], into[i], s.weight);
    return out;
}

// A model clip that turns "a" twice (keys that move, then a held key) and "b" once.
std::optional<engine::AnimClip> twiceTurningClip(std::string_view, std::string&) {
    engine::AnimClip clip;
    clip.length = 2;
    clip.tracks.push_back({"a", {{0.0f, Quat::euler({10, 0, 0})}, {1.0f, Quat::euler({70, 0, 0})}, {2.0f, Quat::euler({10, 0, 0})}}});
    clip.tracks.push_back({"a", {{0.0f, Quat::euler({0, 40, 0})}}});
    clip.tracks.push_back({"b", {{0.5f, Quat::euler({0, 0, 30})}, {1.5f, Quat::euler({0, 0, -30})}}});
    return clip;
}

std::vector<std::shared_ptr<const AnimGraph>> graphs() {
    std::vector<std::shared_ptr<const AnimGraph>> out;
    // The game's own graphs that write their poses out (the transformer's come from a model).
    for (const char* name : {"enemy", "robot", "walker", "jetski", "aircraft"}) {
        const std::filesystem::path file = std::filesystem::path(BAYGUARD_CONTENT_DIR) / "anim" / (std::string(name) + ".json");
        out.push_back(engine::loadAnimGraphFile(file, std::string("anim/") + name, file.string()));
    }
    out.push_back(engine::readAnimGraph(nlohmann::json::parse(R"({
      "joints": ["a", "b", "c"],
      "states": [
        { "name": "Clip", "length": 2, "loop": true, "clip": "models/test#Twice" },
        { "name": "Held", "pose": { "c": [0, 0, 45], "a": [5, 5, 5] } }
      ]
    })"), "", "inline.json", "", twiceTurningClip));
    return out;
}

TEST(PoseSampling, GivesThePlainSearchAndSlerpsFloatsInEveryState) {
    std::mt19937 rng(23);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same times every run
    std::uniform_real_distribution<float> unit(0, 1);
    const float edges[] = {-0.25f, 0.0f, 0.2f, 0.5f, 0.999999f, 1.0f, 1.25f};
    int compared = 0;
    for (const auto& g : graphs()) {
        engine::AnimPlayer player(g);
        const int states = static_cast<int>(g->states.size());
        std::vector<Quat> got;
        for (int s = 0; s < states; ++s)
            for (int n = -1; n < states; ++n)
                for (int k = 0; k < 40; ++k) {
                    engine::PoseStamp stamp{s, k < 7 ? edges[k] : unit(rng)};
                    if (n >= 0) {
                        stamp.next = n;
                        stamp.nextAt = unit(rng);
                        stamp.weight = unit(rng);
                    }
                    player.samplePose(stamp, got);
                    const std::vector<Quat> want = plainPose(*g, stamp);
                    ASSERT_EQ(got.size(), want.size());
                    for (std::size_t j = 0; j < want.size(); ++j)
                        ASSERT_TRUE(engine::sameBits(got[j], want[j]))
                            << g->shownName() << " state " << s << " into " << n << " at " << stamp.at << " joint " << j;
                    ++compared;
                }
    }
    EXPECT_GT(compared, 1000);
}

}  // namespace
