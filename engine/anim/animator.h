// The Animator component: plays an animation graph on its object. Game code sets
// parameters, plays or cross-fades states and reads the current state on layer 0; the
// Animation system steps it once per frame, after the per-frame updates, and moves the
// object by the states' root motion when applyRootMotion is set.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_graph.h"
#include "engine/anim/anim_player.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;
class PoseMemo;

// A parameter named once, for code that sets it every frame: the Animator finds its index
// at the first use and again only after its graph changed. The name is not copied: a
// string literal, or text that outlives the handle.
class AnimatorParam {
public:
    constexpr explicit AnimatorParam(std::string_view name) : name_(name) {}
    [[nodiscard]] constexpr std::string_view name() const { return name_; }

private:
    friend class Animator;
    std::string_view name_;
    std::uint64_t machine_ = 0;  // the state machine the index was found in; 0: none yet
    AnimParamKind kind_ = AnimParamKind::Float;  // the kind it was found as
    int index_ = 0;
};

class Animator : public Component {
public:
    // Designer-set fields.
    std::shared_ptr<const AnimGraph> graph;
    bool applyRootMotion = false;
    float speed = 1;          // multiplies every state's playback rate
    bool bindJoints = false;  // write the pose to descendants named like the joints

    // Parameters by name. An unknown name or a parameter of the other kind is logged
    // once; getters then read 0 / false.
    void setFloat(std::string_view name, float value);
    [[nodiscard]] float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    [[nodiscard]] bool getBool(std::string_view name) const;
    // The same through a handle: the name is looked up once per graph, not at every call.
    void setFloat(AnimatorParam& param, float value);
    void setBool(AnimatorParam& param, bool value);

    // Starts a state from its beginning at once ("Play" in scene bindings).
    void play(std::string_view state);
    // Blends into a state over `seconds`; 0 switches at once like play().
    void crossFade(std::string_view state, double seconds);

    // Layer 0. During a cross-fade the current state is still the one being left.
    [[nodiscard]] std::string currentStateName() const;
    [[nodiscard]] bool isName(std::string_view state) const;
    // Plays so far: 1 at the end of one play; a state that does not loop goes on past 1.
    [[nodiscard]] double normalizedTime() const;
    [[nodiscard]] bool isInTransition() const;
    [[nodiscard]] std::string nextStateName() const;  // "" when no fade runs

    // Local rotations of the graph's joints (in graph order) after the last step.
    [[nodiscard]] const std::vector<Quat>& pose() const { return pose_; }
    [[nodiscard]] std::optional<Quat> jointRotation(std::string_view joint) const;
    // The root motion of the last step, whether or not it was applied.
    [[nodiscard]] const RootMotionDelta& lastRootMotion() const { return lastMotion_; }

    // Swaps the graph; the machine restarts at its entry state.
    void setGraph(std::shared_ptr<const AnimGraph> g);

    // One frame of playback (`seconds` of game time); the Animation system calls it,
    // with the poses other Animators sampled this frame to share.
    RootMotionDelta step(double seconds, PoseMemo* shared = nullptr);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    AnimPlayer* player();
    [[nodiscard]] const AnimPlayer* player() const;
    [[nodiscard]] std::optional<int> paramOf(std::string_view name, AnimParamKind kind) const;
    // The index of `param` in the current machine, found again when the machine is new.
    [[nodiscard]] std::optional<int> paramOf(AnimatorParam& param, AnimParamKind kind);
    [[nodiscard]] std::optional<int> stateOf(std::string_view name) const;
    void warnOnce(const std::string& what) const;
    void refreshPose(PoseMemo* shared = nullptr);
    void findJointObjects();

    mutable std::optional<AnimPlayer> player_;
    // Tells this machine from every other one made before (of any Animator), for handles.
    mutable std::uint64_t machine_ = 0;
    std::vector<Quat> pose_;
    // What pose_ was sampled from; none when it must be sampled again (a new machine or
    // graph). A pose that did not change is neither sampled nor written again.
    mutable std::optional<PoseStamp> sampled_;
    // The objects the joints turn (bindJoints), in graph order.
    struct BoundJoint {
        Ref<GameObject> object;
        Quat setTo{};   // the pose value that last set its rotation
        Quat leftAt{};  // its rotation as that left it
    };
    std::vector<BoundJoint> joints_;
    RootMotionDelta lastMotion_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
