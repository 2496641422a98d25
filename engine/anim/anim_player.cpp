// Stepping an animation state machine: transitions, cross-fades, root motion and poses.
#include "engine/anim/anim_player.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The same expressions as slerp, in the same order, split where t comes in.
KeyArc::KeyArc(Quat from, Quat to) : a(from), b(to) {
    // The dot product of two unit quaternions is the cosine of the angle between them.
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so a negative dot means the other sign lies nearer. Flipping
    // b makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near 1 the sine approaches 0 and would be a poor divisor in at(). Such close keys are
    // blended linearly, and angle and sine are not needed.
    straight = d > 0.9995f;
    if (straight) return;
    angle = std::acos(d);
    sine = std::sin(angle);
}

// The linear blend cuts inside the unit sphere and is normalized for that; the sine weights stay
// on it. At t = 0 they are 1 and 0, which gives a itself.
Quat KeyArc::at(float t) const {
    t = clamp01(t);
    if (straight) return Quat{lerpf(a.x, b.x, t), lerpf(a.y, b.y, t), lerpf(a.z, b.z, t), lerpf(a.w, b.w, t)}.normalized();
    float wa = std::sin((1 - t) * angle) / sine, wb = std::sin(t * angle) / sine;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Precomputes tables per state, indexed like graph_->states. They keep raw pointers to the graph's
// keys and transitions, which stay valid because graph_ shares ownership of a const graph.
AnimPlayer::AnimPlayer(std::shared_ptr<const AnimGraph> graph) : graph_(std::move(graph)) {
    const std::size_t joints = graph_->joints.size();
    for (const AnimState& s : graph_->states) {
        still_.push_back(std::all_of(s.tracks.begin(), s.tracks.end(), [](const JointTrack& t) { return t.keys.size() == 1; }));
        moves_.push_back(s.rootMotion.moves());
        StatePose& pose = statePoses_.emplace_back();
        pose.still.assign(joints, Quat::identity());
        std::vector<int> writes(joints, 0);
        for (const JointTrack& t : s.tracks) ++writes[static_cast<std::size_t>(t.joint)];
        // False when two tracks turn the same joint. All tracks then go to the moving list in
        // their order, so the later one wins.
        const bool once = std::all_of(writes.begin(), writes.end(), [](int n) { return n <= 1; });
        for (const JointTrack& t : s.tracks) {
            const auto joint = static_cast<std::size_t>(t.joint);
            if (once && t.keys.size() == 1) pose.still[joint] = t.keys.front().rotation;
            else pose.moving.push_back({t.keys.data(), t.keys.size(), joint, arcs_.size()});
            // A track of n keys adds n - 1 arcs, one per gap, starting at the index recorded for
            // it just before.
            for (std::size_t k = 1; k < t.keys.size(); ++k) arcs_.emplace_back(t.keys[k - 1].rotation, t.keys[k].rotation);
        }
    }
    // Any-state transitions first (not into the state itself), then the state's own.
    const int states = static_cast<int>(graph_->states.size());
    leaving_.resize(graph_->states.size());
    timed_.assign(graph_->states.size(), 0);
    for (int s = 0; s < states; ++s) {
        auto& list = leaving_[static_cast<std::size_t>(s)];
        for (const AnimTransition& t : graph_->transitions)
            if (t.from == AnimTransition::kAnyState && t.to != s) list.push_back(&t);
        for (const AnimTransition& t : graph_->transitions)
            if (t.from == s) list.push_back(&t);
        // Exit times depend on playback time, so tryTransitions cannot skip a state that has one
        // just because no parameter changed.
        timed_[static_cast<std::size_t>(s)] =
            std::any_of(list.begin(), list.end(), [](const AnimTransition* t) { return t->exitTime.has_value(); });
    }
    reset();
}

void AnimPlayer::reset() {
    params_.clear();
    for (const AnimParameter& p : graph_->parameters) params_.push_back(p.defaultValue);
    // Counts as a parameter change, so tryTransitions does not rely on a result from before the
    // reset.
    ++paramsChanged_;
    current_ = {graph_->entry, 0};
    fading_ = false;
    fadeElapsed_ = fadeDuration_ = 0;
}

void AnimPlayer::play(int state) {
    current_ = {state, 0};
    fading_ = false;
}

void AnimPlayer::crossFade(int state, double seconds) {
    if (seconds <= 0) {
        play(state);
        return;
    }
    // A fade that was running gives way: the source stays, the new state is the target.
    next_ = {state, 0};
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = seconds;
}

// The exit time and all conditions must hold. Comparisons are strict: a value equal to the
// threshold is neither greater nor less.
bool AnimPlayer::holds(const AnimTransition& t) const {
    if (t.exitTime && normalized(current_) < *t.exitTime) return false;
    for (const AnimCondition& c : t.when) {
        float v = param(c.param);
        bool ok = false;
        switch (c.op) {
            case AnimConditionOp::Greater: ok = v > c.threshold; break;
            case AnimConditionOp::Less: ok = v < c.threshold; break;
            case AnimConditionOp::IsTrue: ok = v != 0; break;
            case AnimConditionOp::IsFalse: ok = v == 0; break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimPlayer::tryTransitions() {
    const auto s = static_cast<std::size_t>(current_.state);
    // Nothing held the last time this state was tried with these parameters, and without exit
    // times nothing else can alter that.
    if (current_.state == stayedIn_ && paramsChanged_ == stayedAt_ && !timed_[s]) return;
    for (const AnimTransition* t : leaving_[s])
        if (holds(*t)) return start(*t);
    stayedIn_ = current_.state;
    stayedAt_ = paramsChanged_;
}

void AnimPlayer::start(const AnimTransition& t) { crossFade(t.to, t.duration); }

// With velocityBy [0, 0, 1.6] and its parameter at 0.5, the velocity is 0.8 along z. Half a second
// at speed 2 counts as 1 second played, so the object moves 0.8.
RootMotionDelta AnimPlayer::motionOf(const Playing& p, double seconds) const {
    const AnimState& s = stateOf(p);
    const RootMotionDef& r = s.rootMotion;
    RootMotionDelta d;
    if (!moves_[static_cast<std::size_t>(p.state)]) return d;
    Vec3 v = r.velocity;
    for (auto& [param, per] : r.velocityBy) v += per * params_[static_cast<std::size_t>(param)];
    float turn = r.turnRate;
    for (auto& [param, per] : r.turnRateBy) turn += per * params_[static_cast<std::size_t>(param)];
    auto played = static_cast<float>(seconds * s.speed);
    d.localDelta = v * played;
    d.turnDegrees = turn * played;
    return d;
}

RootMotionDelta AnimPlayer::advance(double seconds) {
    // Transitions are tried before time advances, so a state entered now already gets this step. A
    // running fade blocks them until it ends.
    if (!fading_) tryTransitions();
    RootMotionDelta motion = motionOf(current_, seconds);
    current_.time += seconds * stateOf(current_).speed;
    if (!fading_) return motion;

    RootMotionDelta into = motionOf(next_, seconds);
    next_.time += seconds * stateOf(next_).speed;
    fadeElapsed_ += seconds;
    const float w = fadeWeight();
    motion.localDelta = lerp(motion.localDelta, into.localDelta, w);
    motion.turnDegrees = lerpf(motion.turnDegrees, into.turnDegrees, w);
    // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1 and would
    // otherwise need an eleventh. The target keeps the time it has already played.
    if (fadeElapsed_ + 1e-9 >= fadeDuration_) {
        current_ = next_;
        fading_ = false;
    }
    return motion;
}

// At 2.25 plays a looping state samples 0.25, while one that does not loop stays at 1, its last
// pose.
float AnimPlayer::sampleTime(const Playing& p) const {
    double u = normalized(p);
    return static_cast<float>(stateOf(p).loop ? u - std::floor(u) : std::clamp(u, 0.0, 1.0));
}

// A state whose every joint holds one key looks the same at every time, so its stamp
// reads 0 and sampling it there gives the very same pose.
PoseStamp AnimPlayer::poseStamp() const {
    auto timeOf = [this](const Playing& p) { return still_[static_cast<std::size_t>(p.state)] ? 0.0f : sampleTime(p); };
    PoseStamp s{current_.state, timeOf(current_)};
    if (fading_) {
        s.next = next_.state;
        s.nextAt = timeOf(next_);
        s.weight = fadeWeight();
    }
    return s;
}

// The one key of a track that holds still is what the search below would pick at any
// time, so the still joints are copied and only the moving tracks are searched.
void AnimPlayer::sampleState(int state, float at, std::vector<Quat>& out) const {
    const StatePose& pose = statePoses_[static_cast<std::size_t>(state)];
    // The copy does not resize, so out must already have one entry per joint.
    std::copy(pose.still.begin(), pose.still.end(), out.begin());
    for (const MovingTrack& track : pose.moving) {
        const PoseKey* first = track.keys;
        const PoseKey* last = track.keys + track.count;
        // Finds the first key later than the wanted time. With keys at 0, 0.5 and 1, time 0.25
        // finds the second key, so segment 0 is sampled at 0.5; time 1 finds none and holds the
        // last key.
        const PoseKey* after = std::upper_bound(first, last, at, [](float t, const PoseKey& k) { return t < k.time; });
        Quat q;
        if (after == first) q = first->rotation;
        else if (after == last) q = (last - 1)->rotation;
        else {
            const PoseKey& a = *(after - 1);
            const PoseKey& b = *after;
            const auto segment = static_cast<std::size_t>(after - first) - 1;
            q = arcs_[track.firstArc + segment].at((at - a.time) / (b.time - a.time));
        }
        out[track.joint] = q;
    }
}

// Samples the current state and, if the stamp names a next one, blends towards it joint by joint
// by the stamp's weight.
void AnimPlayer::samplePose(const PoseStamp& stamp, std::vector<Quat>& out) const {
    out.resize(graph_->joints.size());
    if (out.empty()) return;
    sampleState(stamp.state, stamp.at, out);
    if (stamp.next < 0) return;
    // A member buffer reused between calls to avoid allocating during each fade, so calls on one
    // player must not overlap even though the method is const.
    std::vector<Quat>& into = fadeInto_;
    into.resize(out.size());  // sampleState fills every joint
    sampleState(stamp.next, stamp.nextAt, into);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = slerp(out[i], into[i], stamp.weight);
}

}  // namespace engine
