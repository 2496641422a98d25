// An animation graph: the parameters, states, transitions and joint poses that an
// Animator plays. Immutable once loaded, so every Animator of a kind shares one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class AnimParamKind { Float, Bool };

struct AnimParameter {
    std::string name;
    AnimParamKind kind = AnimParamKind::Float;
    float defaultValue = 0;  // a bool parameter keeps 0 or 1 here
};

// Root motion of a state: a velocity in the object's own frame and a turn rate about the
// world's up axis, each a constant plus parameter-weighted terms. Both are "per second
// of playback": a state played at speed 2 moves twice as far per second.
struct RootMotionDef {
    Vec3 velocity{};
    std::vector<std::pair<int, Vec3>> velocityBy;  // parameter index, velocity per unit
    float turnRate = 0;                           // degrees per second; + turns right
    std::vector<std::pair<int, float>> turnRateBy;

    [[nodiscard]] bool moves() const {
        return velocity != Vec3{} || !velocityBy.empty() || turnRate != 0 || !turnRateBy.empty();
    }
};

struct PoseKey {
    float time = 0;  // normalized time of the state, 0..1
    Quat rotation;
};

struct JointTrack {
    int joint = 0;
    std::vector<PoseKey> keys;  // ascending in time, at least one
};

struct AnimState {
    std::string name;
    double length = 1;  // seconds of one play at speed 1
    bool loop = false;
    double speed = 1;
    RootMotionDef rootMotion;
    std::vector<JointTrack> tracks;
};

// A clip a state may take from a model file instead of writing its pose out: joint
// rotation keys by joint name, times in seconds from 0 to `length`.
struct AnimClip {
    double length = 0;
    struct Track {
        std::string joint;
        std::vector<std::pair<float, Quat>> keys;  // (seconds, rotation), rising in time
    };
    std::vector<Track> tracks;
};

// Finds the clip of a name like "models/transformer#BikeToRobot"; nullopt with `error`
// set to the reason when there is none.
using AnimClipLookup = std::function<std::optional<AnimClip>(std::string_view name, std::string& error)>;

enum class AnimConditionOp { Greater, Less, IsTrue, IsFalse };

struct AnimCondition {
    int param = 0;
    AnimConditionOp op = AnimConditionOp::Greater;
    float threshold = 0;
};

struct AnimTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    double duration = 0;              // seconds of cross-fade; 0 switches at once
    std::optional<double> exitTime;   // normalized time the source must have reached
    std::vector<AnimCondition> when;  // all must hold
};

struct AnimGraph {
    std::string name;  // the asset name ("anim/robot"), empty for an inline graph
    std::string inlineSource;  // an inline graph's JSON, written back by inspect
    std::vector<AnimParameter> parameters;
    std::vector<std::string> joints;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // any-state ones are tried first, in file order
    int entry = 0;

    [[nodiscard]] std::optional<int> stateIndex(std::string_view stateName) const;
    [[nodiscard]] std::optional<int> paramIndex(std::string_view paramName) const;
    [[nodiscard]] std::optional<int> jointIndex(std::string_view jointName) const;
    // How messages name the graph: its asset name, or "an inline graph".
    [[nodiscard]] std::string shownName() const;
};

}  // namespace engine
