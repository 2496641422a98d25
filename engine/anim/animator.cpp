// The Animator component: names resolved against its graph, and the state machine kept
// in step with the object's lifecycle.
#include "engine/anim/animator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "engine/anim/animation.h"
#include "engine/anim/pose_memo.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
// sameBits of two rotations, compared as two 64-bit words.
bool sameWords(const Quat& a, const Quat& b) {
    // The comparison reads a Quat as exactly sixteen bytes; another size would make the copies
    // below read too much or too little.
    static_assert(sizeof(Quat) == 2 * sizeof(std::uint64_t));
    std::array<std::uint64_t, 2> x{}, y{};
    std::memcpy(x.data(), &a, sizeof(Quat));
    std::memcpy(y.data(), &b, sizeof(Quat));
    // The XOR of equal words is zero, so the OR is zero only when both pairs match. 0.0 and -0.0
    // differ here although they compare equal as floats.
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// Counts from 1, so the 0 in a fresh AnimatorParam matches no machine. The counter is shared by
// all Animators: a handle used on two of them in turn is looked up again at each switch.
std::uint64_t newMachine() {
    static std::atomic<std::uint64_t> made{0};
    return ++made;
}
}  // namespace

// `graph` is a public field that code may assign at any time, so each call compares it with the
// graph the machine was built from. The machine has to exist before refreshPose(), which samples
// from player_ and does not make one.
AnimPlayer* Animator::player() {
    if (!graph) return nullptr;
    if (!player_ || player_->graphPtr() != graph) {
        player_.emplace(graph);
        machine_ = newMachine();
        sampled_.reset();
        findJointObjects();
        refreshPose();
    }
    return &*player_;
}

// Queries may meet a graph that code assigned directly; the machine is made then, and
// the pose follows at the next step.
const AnimPlayer* Animator::player() const {
    if (!graph) return nullptr;
    if (!player_ || player_->graphPtr() != graph) {
        player_.emplace(graph);
        machine_ = newMachine();
        sampled_.reset();
    }
    return &*player_;
}

// The full text is the key, so the same complaint about another name is logged separately.
// setGraph() empties the set, and messages may then appear again.
void Animator::warnOnce(const std::string& what) const {
    if (!warned_.insert(what).second) return;
    engine().log().print("anim: {}: {}", gameObject().path(), what);
}

std::optional<int> Animator::paramOf(std::string_view name, AnimParamKind kind) const {
    const AnimPlayer* p = player();
    if (!p) {
        warnOnce("no graph to set or read \"" + std::string(name) + "\" on");
        return std::nullopt;
    }
    auto i = p->graph().paramIndex(name);
    if (!i) {
        warnOnce("no parameter \"" + std::string(name) + "\" in " + p->graph().shownName());
        return std::nullopt;
    }
    if (p->graph().parameters[static_cast<std::size_t>(*i)].kind != kind) {
        // There are two kinds, so a mismatch means the parameter has the one not asked for: asking
        // for a Float prints "is a bool, not a float".
        warnOnce("parameter \"" + std::string(name) + "\" of " + p->graph().shownName() + " is a " +
                 (kind == AnimParamKind::Float ? "bool" : "float") + ", not a " +
                 (kind == AnimParamKind::Float ? "float" : "bool"));
        return std::nullopt;
    }
    return i;
}

std::optional<int> Animator::stateOf(std::string_view name) const {
    const AnimPlayer* p = player();
    if (!p) {
        warnOnce("no graph to play \"" + std::string(name) + "\" in");
        return std::nullopt;
    }
    auto s = p->graph().stateIndex(name);
    if (!s) warnOnce("no state \"" + std::string(name) + "\" in " + p->graph().shownName());
    return s;
}

// player() has to run before the machine numbers are compared: it may replace the machine after a
// graph change, and an index from the old graph would otherwise pass as current. The kind is
// compared too, so a handle first used with setFloat and then with setBool goes through the kind
// check again.
std::optional<int> Animator::paramOf(AnimatorParam& param, AnimParamKind kind) {
    if (!player()) return paramOf(param.name_, kind);  // says there is no graph
    if (param.machine_ != machine_ || param.kind_ != kind) {
        auto i = paramOf(param.name_, kind);
        if (!i) return std::nullopt;  // asked again (and not logged again) at the next use
        param.index_ = *i;
        param.machine_ = machine_;
        param.kind_ = kind;
    }
    return param.index_;
}

// player_ can be used directly, since an index comes back only after player() has made the
// machine.
void Animator::setFloat(AnimatorParam& param, float value) {
    if (auto i = paramOf(param, AnimParamKind::Float)) player_->setParam(*i, value);
}

void Animator::setBool(AnimatorParam& param, bool value) {
    // Bools share the float array of the parameters, stored as 1 or 0; getBool reads anything but
    // 0 as true.
    if (auto i = paramOf(param, AnimParamKind::Bool)) player_->setParam(*i, value ? 1.0f : 0.0f);
}

void Animator::setFloat(std::string_view name, float value) {
    if (auto i = paramOf(name, AnimParamKind::Float)) player()->setParam(*i, value);
}

float Animator::getFloat(std::string_view name) const {
    auto i = paramOf(name, AnimParamKind::Float);
    return i ? player()->param(*i) : 0.0f;
}

void Animator::setBool(std::string_view name, bool value) {
    if (auto i = paramOf(name, AnimParamKind::Bool)) player()->setParam(*i, value ? 1.0f : 0.0f);
}

bool Animator::getBool(std::string_view name) const {
    auto i = paramOf(name, AnimParamKind::Bool);
    return i && player()->param(*i) != 0;
}

// The pose is refreshed at once, so pose() and bound joints show the new state without waiting for
// the next step.
void Animator::play(std::string_view state) {
    if (auto s = stateOf(state)) {
        player()->play(*s);
        refreshPose();
    }
}

void Animator::crossFade(std::string_view state, double seconds) {
    if (auto s = stateOf(state)) {
        player()->crossFade(*s, seconds);
        refreshPose();
    }
}

std::string Animator::currentStateName() const {
    const AnimPlayer* p = player();
    return p ? p->graph().states[static_cast<std::size_t>(p->currentState())].name : std::string();
}

bool Animator::isName(std::string_view state) const {
    const AnimPlayer* p = player();
    return p && p->graph().states[static_cast<std::size_t>(p->currentState())].name == state;
}

double Animator::normalizedTime() const {
    const AnimPlayer* p = player();
    return p ? p->normalizedTime() : 0.0;
}

bool Animator::isInTransition() const {
    const AnimPlayer* p = player();
    return p && p->inTransition();
}

std::string Animator::nextStateName() const {
    const AnimPlayer* p = player();
    auto next = p ? p->nextState() : std::nullopt;
    return next ? p->graph().states[static_cast<std::size_t>(*next)].name : std::string();
}

std::optional<Quat> Animator::jointRotation(std::string_view joint) const {
    const AnimPlayer* p = player();
    auto j = p ? p->graph().jointIndex(joint) : std::nullopt;
    // pose_ may still belong to the previous graph when a query has just made the machine, so an
    // index of the new graph can lie past its end.
    if (!j || static_cast<std::size_t>(*j) >= pose_.size()) return std::nullopt;
    return pose_[static_cast<std::size_t>(*j)];
}

// Dropping the player restarts the machine even when `g` is the graph already in use. player()
// refreshes the pose itself when it makes the new machine; only a null graph needs the extra call,
// which clears the pose.
void Animator::setGraph(std::shared_ptr<const AnimGraph> g) {
    graph = std::move(g);
    player_.reset();
    sampled_.reset();
    warned_.clear();
    if (!player()) refreshPose();
}

RootMotionDelta Animator::step(double seconds, PoseMemo* shared) {
    AnimPlayer* p = player();
    if (!p) {
        warnOnce("no graph: the Animator plays nothing");
        // Clears the stored motion too, so lastRootMotion() does not go on giving that of an
        // earlier step.
        return lastMotion_ = {};
    }
    // A negative speed counts as 0 and holds playback still. At speed 2, a step of 0.5 seconds
    // advances the machine by 1.
    lastMotion_ = p->advance(seconds * std::max(speed, 0.0f));
    refreshPose(shared);
    return lastMotion_;
}

// Works in two stages: bring pose_ up to date, then write it to the bound joints. The second runs
// even when the pose did not change, because other code may have turned a joint since.
void Animator::refreshPose(PoseMemo* shared) {
    if (!player_) {
        pose_.clear();
        sampled_.reset();
        return;
    }
    const PoseStamp stamp = player_->poseStamp();
    const bool same = sampled_ && *sampled_ == stamp && pose_.size() == player_->graph().joints.size();
    if (!same) {
        // Animators on the same graph with equal stamps have equal poses, so the first one in a
        // frame samples and the others copy its result.
        const std::vector<Quat>* known = shared ? shared->find(&player_->graph(), stamp) : nullptr;
        if (known && known->size() == pose_.size()) {
            std::copy(known->begin(), known->end(), pose_.begin());
        } else if (known) {
            pose_.assign(known->begin(), known->end());
        } else {
            player_->samplePose(stamp, pose_);
            if (shared) shared->keep(player_->graphPtr(), stamp, pose_);
        }
        sampled_ = stamp;
    }
    if (!bindJoints) return;
    // A joint whose pose holds is left untouched, unless other code turned it.
    const std::size_t n = std::min(joints_.size(), pose_.size());
    for (std::size_t i = 0; i < n; ++i) {
        BoundJoint& joint = joints_[i];
        GameObject* g = joint.object.get();
        if (!g) continue;
        const Quat q = pose_[i];
        // Equal bits are equal values: the float comparison is left for the rare rest.
        const Quat now = g->transform.localRotation();
        // A joint is skipped when the pose asks for the value set last time and the object still
        // has the rotation that left. If either differs, it is written.
        if (sameWords(q, joint.setTo) && (sameWords(now, joint.leftAt) || now == joint.leftAt)) continue;
        g->transform.setLocalRotation(q);
        joint.setTo = q;
        // Read back instead of reusing q, so the next comparison is with what the transform really
        // returns.
        joint.leftAt = g->transform.localRotation();
    }
}

void Animator::findJointObjects() {
    joints_.clear();
    sampled_.reset();
    if (!bindJoints || !graph) return;
    // A joint without a matching descendant still gets an entry, with an empty reference, so that
    // index i means the same joint in joints_ and pose_.
    for (const std::string& j : graph->joints) joints_.push_back({gameObject().findDescendant(j)});
}

void Animator::onCreate() {
    // A query may have made the machine already through the const player(), which binds no joints,
    // so they are looked up here in any case.
    findJointObjects();
    if (player()) refreshPose();
}

void Animator::onEnable() {
    Animation::of(engine()).add(*this);
}

void Animator::onDisable() {
    // Animation::of() would create the system just to remove something from it; this lookup may
    // find none.
    if (auto* a = engine().system<Animation>()) a->remove(*this);
    // An object switched off starts over when it comes back, as a fresh model would;
    // an Animator merely disabled keeps its state and freezes its pose.
    if (!gameObject().activeInHierarchy() && player_) {
        // Parameters return to their defaults as well, and the entry pose is written now, before
        // the object is shown again.
        player_->reset();
        refreshPose();
    }
}

}  // namespace engine
