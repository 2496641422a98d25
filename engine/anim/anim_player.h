// The running state machine of one Animator on layer 0: parameter values, the current
// state and its time, the cross-fade in progress, and the pose and root motion they give.
// Plain data and arithmetic, no scene objects, so it steps the same in every runner.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/anim_graph.h"

namespace engine {

// What one step of playback moves its object by, in the object's own frame.
struct RootMotionDelta {
    Vec3 localDelta{};
    float turnDegrees = 0;  // about up; + turns right
};

// What a pose is sampled from: equal stamps give the same pose, so an Animator whose
// stamp did not change since its last sample keeps the pose it has.
struct PoseStamp {
    int state = -1;
    float at = 0;     // the state's sampled time, 0 for a pose that does not move
    int next = -1;    // the state faded into, -1 without a fade
    float nextAt = 0;
    float weight = 0;  // of the state faded into
    friend bool operator==(const PoseStamp&, const PoseStamp&) = default;
};

// slerp(a, b, t) of math.h for one pair of keys, its part that does not depend on t
// (the angle between them and its sine) worked out once: at(t) gives slerp's very floats.
struct KeyArc {
    Quat a, b;  // b on a's side of the sphere
    float angle = 0, sine = 0;
    bool straight = false;  // keys this close are blended linearly and normalized
    KeyArc() = default;
    KeyArc(Quat from, Quat to);
    [[nodiscard]] Quat at(float t) const;
};

class AnimPlayer {
public:
    explicit AnimPlayer(std::shared_ptr<const AnimGraph> graph);

    [[nodiscard]] const AnimGraph& graph() const { return *graph_; }
    [[nodiscard]] const std::shared_ptr<const AnimGraph>& graphPtr() const { return graph_; }

    // Back to the entry state at time 0 with every parameter at its default.
    void reset();

    [[nodiscard]] float param(int index) const { return params_[static_cast<std::size_t>(index)]; }
    void setParam(int index, float value) {
        float& p = params_[static_cast<std::size_t>(index)];
        if (!(p == value)) ++paramsChanged_;
        p = value;
    }

    // Starts `state` from its beginning at once, dropping any cross-fade.
    void play(int state);
    // Blends into `state` (from its beginning) over `seconds`; 0 or less is play().
    void crossFade(int state, double seconds);

    // One step of `seconds` of animator time: transitions whose conditions hold start
    // first (unless a cross-fade is running), then states and the fade advance.
    RootMotionDelta advance(double seconds);

    // The current state stays the source of a cross-fade until the fade completes.
    [[nodiscard]] int currentState() const { return current_.state; }
    [[nodiscard]] double normalizedTime() const { return normalized(current_); }
    [[nodiscard]] bool inTransition() const { return fading_; }
    [[nodiscard]] std::optional<int> nextState() const {
        return fading_ ? std::optional<int>(next_.state) : std::nullopt;
    }
    [[nodiscard]] double nextNormalizedTime() const { return fading_ ? normalized(next_) : 0.0; }

    // What the pose is sampled from now.
    [[nodiscard]] PoseStamp poseStamp() const;
    // Local rotations of the graph's joints at `stamp` (the player's poseStamp()),
    // blended across a running fade.
    void samplePose(const PoseStamp& stamp, std::vector<Quat>& out) const;

private:
    struct Playing {
        int state = 0;
        double time = 0;  // seconds of playback in the state
    };
    [[nodiscard]] const AnimState& stateOf(const Playing& p) const {
        return graph_->states[static_cast<std::size_t>(p.state)];
    }
    // Frame times do not add up exactly (1/60 has no exact double), so the reading is
    // kept to nine decimals: one play of a clip reads 1, not 0.9999999999999999.
    [[nodiscard]] double normalized(const Playing& p) const {
        return std::round(p.time / stateOf(p).length * 1e9) / 1e9;
    }
    // Where in one play of its state `p` samples its pose.
    [[nodiscard]] float sampleTime(const Playing& p) const;
    [[nodiscard]] float fadeWeight() const { return static_cast<float>(std::min(1.0, fadeElapsed_ / fadeDuration_)); }
    [[nodiscard]] bool holds(const AnimTransition& t) const;
    void tryTransitions();
    void start(const AnimTransition& t);
    [[nodiscard]] RootMotionDelta motionOf(const Playing& p, double seconds) const;
    void sampleState(int state, float at, std::vector<Quat>& out) const;

    std::shared_ptr<const AnimGraph> graph_;
    // A track with more than one key: its keys, the joint it turns and where its arcs
    // (one per pair of neighbouring keys) start.
    struct MovingTrack {
        const PoseKey* keys = nullptr;
        std::size_t count = 0;
        std::size_t joint = 0;
        std::size_t firstArc = 0;
    };
    // How a state is sampled: the joints that hold still (the identity, or a track's one
    // key) worked out once, then the moving tracks on top, in track order. A state that
    // turns a joint by more than one track keeps every track here, in order.
    struct StatePose {
        std::vector<Quat> still;
        std::vector<MovingTrack> moving;
    };
    std::vector<StatePose> statePoses_;
    std::vector<KeyArc> arcs_;
    // By state, as bytes (read every step): every joint it turns holds one key; it moves
    // its object by root motion.
    std::vector<unsigned char> still_;
    std::vector<unsigned char> moves_;
    // By state: the transitions that may leave it, in the order they are tried, and
    // whether one of them waits for an exit time.
    std::vector<std::vector<const AnimTransition*>> leaving_;
    std::vector<unsigned char> timed_;
    // Conditions on parameters alone give the same answer until a parameter changes: a
    // state that tried them and stayed does not try them again before that.
    std::uint64_t paramsChanged_ = 0;
    int stayedIn_ = -1;
    std::uint64_t stayedAt_ = 0;
    std::vector<float> params_;
    Playing current_;
    Playing next_;
    bool fading_ = false;
    double fadeElapsed_ = 0;
    double fadeDuration_ = 0;
    mutable std::vector<Quat> fadeInto_;  // the pose faded into, kept so a fade allocates once
};

}  // namespace engine
