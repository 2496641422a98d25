// The animation facility of one engine: the graph assets it has loaded, and the live
// Animators, which it steps once per frame after the per-frame updates (so parameters
// set in an update are seen the same frame) and before the timed routines resume.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_graph.h"
#include "engine/anim/pose_memo.h"
#include "engine/core/data_error.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace engine {

class Animator;
class Engine;
class GameObject;

// A graph name that leads to no file; the scene reader reports it at the field.
class MissingAnimGraph : public DataError {
public:
    using DataError::DataError;
};

// One frame of root motion in world terms, for whatever moves the object.
struct RootMotionStep {
    Vec3 worldDelta{};
    float turnDegrees = 0;  // about the world's up axis
    double seconds = 0;     // the game time the step covers
};

class Animation : public System {
public:
    explicit Animation(Engine& engine) : engine_(engine) {}
    // The engine's animation system, made on first use.
    [[nodiscard]] static Animation& of(Engine& engine);

    // The graph asset `name` ("anim/robot" -> content/anim/robot.json), read once per
    // engine. Throws DataError naming the file and place for a bad or missing graph.
    [[nodiscard]] std::shared_ptr<const AnimGraph> graph(std::string_view name);

    // Root motion turns the object's transform and moves it: through the velocity of its
    // RigidBody when it has a dynamic one (so walls stop it and gravity still pulls),
    // else by placing the transform. A handler set here may take the motion first
    // (returning true), for a body of another kind.
    using RootMotionHandler = std::function<bool(GameObject&, const RootMotionStep&)>;
    void setRootMotionHandler(RootMotionHandler handler) { rootMotionHandler_ = std::move(handler); }

    void add(Animator& animator);
    void remove(Animator& animator);
    [[nodiscard]] std::size_t liveCount() const;

    void update() override;

private:
    void applyRootMotion(Animator& animator, const RootMotionStep& step);
    bool moveBody(GameObject& object, const RootMotionStep& step) const;

    Engine& engine_;
    std::map<std::string, std::shared_ptr<const AnimGraph>, std::less<>> graphs_;
    std::vector<Ref<Animator>> live_;
    RootMotionHandler rootMotionHandler_;
    PoseMemo poses_;  // the poses sampled in this update
};

// The clips of the engine's glTF models, for graph states that name one: "models/
// transformer#BikeToRobot" is the animation "BikeToRobot" of content/models/
// transformer.gltf. Only rotation channels (linear keys) can be played: the Animator
// turns joints.
[[nodiscard]] AnimClipLookup modelClipLookup(Engine& engine);

// Reads a graph asset for `engine`: through its Animation system's cache when it has
// one, straight from the content folder otherwise.
[[nodiscard]] std::shared_ptr<const AnimGraph> loadAnimGraphAsset(Engine& engine, std::string_view name);

}  // namespace engine
