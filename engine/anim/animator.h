// The Animator component: plays an animation graph on its object. Game code sets
// parameters, plays or cross-fades states and reads the current state on layer 0; the
// Animation system steps it once per frame, after the per-frame updates, and moves the
// object by the states' root motion when applyRootMotion is set.
#pragma once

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
    [[nodiscard]] std::optional<int> stateOf(std::string_view name) const;
    void warnOnce(const std::string& what) const;
    void refreshPose(PoseMemo* shared = nullptr);
    void findJointObjects();

    mutable std::optional<AnimPlayer> player_;
    std::vector<Quat> pose_;
    // What pose_ was sampled from; none when it must be sampled again (a new machine or
    // graph). A pose that did not change is neither sampled nor written again.
    mutable std::optional<PoseStamp> sampled_;
    std::vector<Ref<GameObject>> jointObjects_;
    std::vector<Quat> jointsLeftAt_;  // each joint object's rotation as the pose last set it
    std::vector<Quat> jointsSetTo_;   // the pose value that set it
    RootMotionDelta lastMotion_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
