// Animation graph files. A graph is one JSON object; "anim/robot" is content/anim/robot.json,
// and a scene may write the same object inline as an Animator's "graph".
//
//   {
//     "format": "bayguard-anim/1",                      optional in inline graphs
//     "parameters": { "forward": 0, "aiming": false },   name: default (a number is a
//                                                        float parameter, true/false a bool)
//     "joints": ["body", "leftLeg", "rightLeg"],          named joints a pose rotates
//     "entry": "Idle",                                   first state; default the first listed
//     "states": [
//       { "name": "Walk",
//         "length": 1.0,          seconds of one play at speed 1 [1], above 0
//         "loop": true,           [false]; a state that does not loop holds its last pose
//                                 while its normalized time goes on past 1
//         "speed": 1,             playback rate [1], 0 or more
//         "rootMotion": {         how the state moves its object, per second of playback:
//           "velocity": [0, 0, 0],                       in the object's own frame
//           "velocityBy": { "forward": [0, 0, 1.6] },    + parameter value x vector
//           "turnRate": 0,                               degrees per second about up (+ right)
//           "turnRateBy": { "turn": 90 }                 + parameter value x rate
//         },
//         "pose": {               joint: Euler degrees, or keys [normalized time, degrees]
//           "body": [0, 0, 0],
//           "leftLeg": [[0, [30, 0, 0]], [0.5, [-30, 0, 0]], [1, [30, 0, 0]]]
//         } },
//       { "name": "Wave",
//         "clip": "models/robot#Wave"   instead of "pose": a node animation of a glTF
//                                       model, its nodes turning the joints of their names;
//                                       "length" defaults to the clip's
//       }
//     ],
//     "transitions": [            tried each frame while no cross-fade runs: "any" ones
//                                 first, then those of the current state, in file order
//       { "from": "Idle", "to": "Walk",
//         "when": [ { "param": "forward", "greater": 0.1 } ],   all must hold; also "less"
//                                                              (floats) and "is" (bools)
//         "duration": 0.2,        cross-fade seconds [0]
//         "exitTime": 0.9 },      normalized time the source must have reached first
//       { "from": "any", "to": "Death", "when": [ { "param": "dead", "is": true } ] }
//     ]
//   }
//
// A transition needs conditions, an exit time or both. An "any" transition does not
// fire while its target is already playing.
#include "engine/anim/anim_graph_loader.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/json_walker.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Turns a graph's JSON into an AnimGraph in which names have become indices, and refuses a
// malformed document with an error that points at the value at fault. loadAnimGraphFile reads a
// file and passes it to readAnimGraph, which sets up a GraphReader for that one document. The
// reader fills parameters, joints and states before whatever refers to them, because references
// are looked up in the graph being built. Nested values are read inside at(), so that a failure
// carries their path, and a failure ends the whole read.
constexpr std::string_view kFormat = "bayguard-anim/1";
// Reserved word for the "from" of a transition. readStates refuses it as a state name, so stateRef
// never has to choose between the two meanings.
constexpr std::string_view kAny = "any";

// Gives the words after "got" in error messages, article included. The three number types share
// one wording, since JSON authors do not see a difference between 3 and 3.5.
std::string kindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a value";
    }
}

// Walks a graph document, keeping the JSON pointer of the value being read.
class GraphReader : public JsonWalker {
public:
    using JsonWalker::JsonWalker;

    // graph_ borrows the graph that g owns and must be set before the helpers run, as they read
    // from it and append to it. Entry and transitions come after states because stateRef needs the
    // complete list of names.
    std::shared_ptr<AnimGraph> read(const json& doc, std::string name) {
        auto g = std::make_shared<AnimGraph>();
        g->name = std::move(name);
        // The dump is the document as given, so defaults filled in by the reader do not show up in
        // it. A named graph leaves inlineSource empty.
        if (g->name.empty()) g->inlineSource = doc.dump();
        graph_ = g.get();
        // This check has to come before allowKeys, which asks for the keys of the value and so
        // needs an object.
        expectObject(doc, "an animation graph");
        allowKeys(doc, {"format", "parameters", "joints", "entry", "states", "transitions"});
        if (doc.contains("format"))
            at("format", [&] {
                // A format of another type, such as the number 1, compares unequal too and gets
                // the same message.
                if (doc["format"] != kFormat) fail("unknown format " + jsonExcerpt(doc["format"]) + ", expected \"bayguard-anim/1\"");
            });
        if (doc.contains("parameters")) at("parameters", [&] { readParameters(doc["parameters"]); });
        if (doc.contains("joints")) at("joints", [&] { readJoints(doc["joints"]); });
        // Entered even when the key is missing, so that the error points at "/states" rather than
        // at the whole graph.
        at("states", [&] {
            if (!doc.contains("states")) fail("a graph needs a \"states\" array");
            readStates(doc["states"]);
        });
        // Without this key entry stays 0, the first state listed. "any" is refused here, since
        // playback has to begin in one definite state.
        if (doc.contains("entry"))
            at("entry", [&] { g->entry = stateRef(doc["entry"], false); });
        if (doc.contains("transitions")) at("transitions", [&] { readTransitions(doc["transitions"]); });
        return g;
    }

private:


    void expectObject(const json& v, const char* what) const {
        if (!v.is_object()) fail(std::string("expected ") + what + " (an object), got " + kindOf(v));
    }
    // Refuses the first key that is not in the list. Without this a misspelled optional key, such
    // as "lenght", would be ignored and its default used with no sign of the mistake.
    void allowKeys(const json& v, std::initializer_list<std::string_view> keys) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (auto k : keys) known = known || it.key() == k;
            if (known) continue;
            std::string list;
            for (auto k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
            at(it.key(), [&] { fail("unknown key \"" + it.key() + "\"; expected one of " + list); });
        }
    }
    // Accepts whole numbers as well as fractions, so a length of 2 reads the same as 2.0.
    double number(const json& v) const {
        if (!v.is_number()) fail("expected a number, got " + kindOf(v));
        return v.get<double>();
    }
    float numberf(const json& v) const { return static_cast<float>(number(v)); }
    bool boolean(const json& v) const {
        if (!v.is_boolean()) fail("expected true or false, got " + kindOf(v));
        return v.get<bool>();
    }
    std::string string(const json& v) const {
        if (!v.is_string()) fail("expected a string, got " + kindOf(v));
        return v.get<std::string>();
    }
    // Takes exactly three numbers. A wrong count such as [1, 2] is reported as "got an array", and
    // a non-number inside is reported at the array, not at its element.
    Vec3 vec3(const json& v) const {
        if (!v.is_array() || v.size() != 3) fail("expected [x, y, z], got " + kindOf(v));
        Vec3 out;
        // Pointers to the members let the loop fill them by index without assuming how Vec3 is
        // laid out.
        float* parts[3] = {&out.x, &out.y, &out.z};
        for (std::size_t i = 0; i < 3; ++i) {
            if (!v[i].is_number()) fail("expected [x, y, z] of numbers");
            *parts[i] = v[i].get<float>();
        }
        return out;
    }

    // A parameter's index is its place in this iteration, and nlohmann::json walks an object in
    // key order, not file order: "forward" and then "aiming" in the file give aiming 0 and forward
    // 1. Conditions and root motion refer to parameters by that index.
    void readParameters(const json& v) {
        expectObject(v, "parameters { \"name\": default }");
        for (auto it = v.begin(); it != v.end(); ++it) {
            at(it.key(), [&] {
                if (it.key().empty()) fail("a parameter needs a name");
                AnimParameter p;
                p.name = it.key();
                // The type of the default decides the kind for good: false makes a bool and 0
                // makes a float. readConditions later holds each test to that kind.
                if (it->is_boolean()) {
                    p.kind = AnimParamKind::Bool;
                    p.defaultValue = it->get<bool>() ? 1.0f : 0.0f;
                } else if (it->is_number()) {
                    p.defaultValue = it->get<float>();
                } else {
                    fail("a parameter's default is a number (a float parameter) or true/false (a bool), got " +
                         kindOf(*it));
                }
                graph_->parameters.push_back(std::move(p));
            });
        }
    }

    // A joint's index is its place in this array, and the player's sampled pose has one rotation
    // per joint in the same order.
    void readJoints(const json& v) {
        if (!v.is_array()) fail("expected an array of joint names, got " + kindOf(v));
        for (std::size_t i = 0; i < v.size(); ++i) {
            at(i, [&] {
                std::string j = string(v[i]);
                if (j.empty()) fail("a joint needs a name");
                // jointIndex returns the first match, so a second joint of the same name could
                // never be reached by a pose or a clip.
                if (graph_->jointIndex(j)) fail("joint \"" + j + "\" is listed twice");
                graph_->joints.push_back(std::move(j));
            });
        }
    }

    // Works in two passes: the first creates the states with nothing but their names, the second
    // fills in the rest.
    void readStates(const json& v) {
        if (!v.is_array() || v.empty()) fail("expected a non-empty array of states, got " + kindOf(v));
        // Names first, so nothing depends on the order states are listed in.
        for (std::size_t i = 0; i < v.size(); ++i) {
            at(i, [&] {
                expectObject(v[i], "a state");
                at("name", [&] {
                    if (!v[i].contains("name")) fail("a state needs a \"name\"");
                    std::string n = string(v[i]["name"]);
                    if (n.empty()) fail("a state needs a name");
                    if (n == kAny) fail("\"any\" names every state in transitions; a state cannot take it");
                    // Checked against the states pushed so far, so the later of two equal names is
                    // the one reported.
                    if (graph_->stateIndex(n)) fail("state \"" + n + "\" is defined twice");
                    AnimState s;
                    s.name = n;
                    graph_->states.push_back(std::move(s));
                });
            });
        }
        // The first pass pushed one state per element or threw, so states[i] belongs to v[i]. The
        // vector no longer grows here, which keeps the reference handed to readState valid.
        for (std::size_t i = 0; i < v.size(); ++i) at(i, [&] { readState(v[i], graph_->states[i]); });
    }

    // Absent keys leave the defaults of AnimState in place. The name was already read by the first
    // pass and is listed here just so that allowKeys accepts it.
    void readState(const json& v, AnimState& s) {
        allowKeys(v, {"name", "length", "loop", "speed", "rootMotion", "pose", "clip"});
        // The clip is read before "length" because readClip sets the state's length. An explicit
        // length then overrides it: a 2 second clip with "length": 1 plays in 1 second, since its
        // keys are stored as normalized times.
        if (v.contains("clip"))
            at("clip", [&] {
                if (v.contains("pose")) fail("a state takes its pose from \"pose\" or from \"clip\", not both");
                readClip(string(v["clip"]), s);
            });
        if (v.contains("length"))
            at("length", [&] {
                s.length = number(v["length"]);
                // Written as a negated test so that a NaN is refused too, which "length <= 0"
                // would let through.
                if (!(s.length > 0)) fail("a state's length is above 0 seconds");
            });
        if (v.contains("loop")) at("loop", [&] { s.loop = boolean(v["loop"]); });
        if (v.contains("speed"))
            at("speed", [&] {
                s.speed = number(v["speed"]);
                // Speed 0 is allowed and freezes the state: the player multiplies each step by it,
                // so neither the time nor the root motion advances.
                if (s.speed < 0) fail("a state's speed is 0 or more");
            });
        if (v.contains("rootMotion")) at("rootMotion", [&] { readRootMotion(v["rootMotion"], s.rootMotion); });
        // A state with neither "pose" nor "clip" has no tracks, and the player then gives each
        // joint the identity rotation.
        if (v.contains("pose")) at("pose", [&] { readPose(v["pose"], s); });
    }

    // Resolves a parameter name to its index. The error carries the path of whichever value is
    // being read at the time, so callers wrap the call in at().
    int paramRef(const std::string& name) const {
        auto p = graph_->paramIndex(name);
        if (!p) fail("no parameter named \"" + name + "\" in \"parameters\"");
        return *p;
    }

    // Every part is optional, and what is left out adds nothing to the motion.
    void readRootMotion(const json& v, RootMotionDef& r) {
        expectObject(v, "root motion");
        allowKeys(v, {"velocity", "velocityBy", "turnRate", "turnRateBy"});
        if (v.contains("velocity")) at("velocity", [&] { r.velocity = vec3(v["velocity"]); });
        if (v.contains("turnRate")) at("turnRate", [&] { r.turnRate = numberf(v["turnRate"]); });
        if (v.contains("velocityBy"))
            at("velocityBy", [&] {
                expectObject(v["velocityBy"], "{ \"parameter\": [x, y, z] }");
                // The keys are parameter names, so there is no fixed list for allowKeys to check;
                // paramRef refuses the unknown ones instead.
                for (auto it = v["velocityBy"].begin(); it != v["velocityBy"].end(); ++it)
                    at(it.key(), [&] { r.velocityBy.emplace_back(paramRef(it.key()), vec3(*it)); });
            });
        if (v.contains("turnRateBy"))
            at("turnRateBy", [&] {
                expectObject(v["turnRateBy"], "{ \"parameter\": degrees per second }");
                for (auto it = v["turnRateBy"].begin(); it != v["turnRateBy"].end(); ++it)
                    at(it.key(), [&] { r.turnRateBy.emplace_back(paramRef(it.key()), numberf(*it)); });
            });
    }

    // Adds one track per joint named. Joints left out get no track and stay at identity in this
    // state.
    void readPose(const json& v, AnimState& s) {
        expectObject(v, "a pose { \"joint\": rotation }");
        for (auto it = v.begin(); it != v.end(); ++it) {
            at(it.key(), [&] {
                auto j = graph_->jointIndex(it.key());
                if (!j) fail("no joint named \"" + it.key() + "\" in \"joints\"");
                JointTrack track;
                track.joint = *j;
                const json& keys = *it;
                // Three keys also make an array of size 3, so the first element decides: [30, 0,
                // 0] starts with a number and is one rotation, while [[0, ...], [0.5, ...], [1,
                // ...]] starts with an array and is a list of keys.
                if (keys.is_array() && keys.size() == 3 && keys[0].is_number()) {
                    // A single key at time 0 stands for the whole state, as the player holds it at
                    // every time.
                    track.keys.push_back({0, Quat::euler(vec3(keys))});
                } else {
                    if (!keys.is_array() || keys.empty())
                        fail("expected Euler degrees [x, y, z] or keys [[time, [x, y, z]], ...], got " + kindOf(keys));
                    // poseKey runs before the push, so the track it sees ends with the previous
                    // key, which is what it compares times with.
                    for (std::size_t k = 0; k < keys.size(); ++k) at(k, [&] { track.keys.push_back(poseKey(keys[k], track)); });
                }
                s.tracks.push_back(std::move(track));
            });
        }
    }

    // Fills the state's length and tracks from a model's clip, turning joint names into indices
    // and seconds into normalized times.
    void readClip(const std::string& name, AnimState& s) {
        // An empty std::function tests false, and calling it would throw std::bad_function_call
        // without any file or path.
        if (!clips_) fail("clips from models cannot be read here");
        std::string why;
        std::optional<AnimClip> clip = clips_(name, why);
        if (!clip) fail(why);
        // The length is a divisor below, so zero has to be refused first.
        if (!(clip->length > 0)) fail("clip \"" + name + "\" lasts no time: its keys all sit at 0 seconds");
        s.length = clip->length;
        for (const AnimClip::Track& t : clip->tracks) {
            auto j = graph_->jointIndex(t.joint);
            // Each node the clip turns has to be a listed joint; none is skipped quietly.
            if (!j) fail("clip \"" + name + "\" turns node \"" + t.joint + "\", which is not in \"joints\"");
            JointTrack track;
            track.joint = *j;
            // A key at 0.5 seconds in a 2 second clip gets the normalized time 0.25.
            for (const auto& [seconds, rotation] : t.keys)
                track.keys.push_back({static_cast<float>(seconds / clip->length), rotation});
            // A JointTrack has at least one key, and the player's sampling reads the first key
            // without checking, so empty tracks are dropped.
            if (!track.keys.empty()) s.tracks.push_back(std::move(track));
        }
    }

    // Reads one [time, rotation] pair. The track is the one under construction and is used only to
    // compare times.
    PoseKey poseKey(const json& v, const JointTrack& track) {
        if (!v.is_array() || v.size() != 2) fail("expected a key [normalized time, [x, y, z]], got " + kindOf(v));
        PoseKey key;
        at(0, [&] {
            key.time = numberf(v[0]);
            if (key.time < 0 || key.time > 1) fail("a key's time is a normalized time from 0 to 1");
            // Equal times are refused as well: the player divides by the gap between neighbouring
            // keys, and its search relies on ascending order. The first key need not be at 0 nor
            // the last at 1, as the player holds the end keys beyond their times.
            if (!track.keys.empty() && key.time <= track.keys.back().time) fail("key times must rise from key to key");
        });
        at(1, [&] { key.rotation = Quat::euler(vec3(v[1])); });
        return key;
    }

    // When "any" is not allowed it falls through to the lookup and fails there, since no state can
    // bear that name.
    int stateRef(const json& v, bool anyAllowed) const {
        std::string n = string(v);
        if (anyAllowed && n == kAny) return AnimTransition::kAnyState;
        auto s = graph_->stateIndex(n);
        if (!s) fail("no state named \"" + n + "\"");
        return *s;
    }

    // File order is kept because it is the order of priority: the player takes the first
    // transition that holds.
    void readTransitions(const json& v) {
        if (!v.is_array()) fail("expected an array of transitions, got " + kindOf(v));
        for (std::size_t i = 0; i < v.size(); ++i) at(i, [&] { graph_->transitions.push_back(readTransition(v[i])); });
    }

    // Reads one transition, needing "from" and "to" and leaving the rest at its defaults: no
    // cross-fade, no exit time and no conditions.
    AnimTransition readTransition(const json& v) {
        expectObject(v, "a transition");
        allowKeys(v, {"from", "to", "when", "duration", "exitTime"});
        AnimTransition t;
        at("from", [&] {
            if (!v.contains("from")) fail("a transition needs \"from\" (a state or \"any\")");
            t.from = stateRef(v["from"], true);
        });
        at("to", [&] {
            if (!v.contains("to")) fail("a transition needs \"to\"");
            t.to = stateRef(v["to"], false);
        });
        if (v.contains("duration"))
            at("duration", [&] {
                t.duration = number(v["duration"]);
                if (t.duration < 0) fail("a cross-fade lasts 0 seconds or more");
            });
        if (v.contains("exitTime"))
            at("exitTime", [&] {
                t.exitTime = number(v["exitTime"]);
                // There is no upper limit, because normalized time goes on past 1: in a looping
                // state 2.5 means halfway through the third play.
                if (*t.exitTime < 0) fail("an exit time is a normalized time of 0 or more");
            });
        if (v.contains("when")) at("when", [&] { readConditions(v["when"], t); });
        // With neither, the player would find nothing to fail and fire at once. An empty "when"
        // array counts as no conditions.
        if (t.when.empty() && !t.exitTime) fail("a transition needs \"when\" conditions, an \"exitTime\" or both");
        return t;
    }

    // Appends the conditions to the transition. Each is checked against its parameter's kind, so
    // the player can compare values without looking at kinds.
    void readConditions(const json& v, AnimTransition& t) {
        if (!v.is_array()) fail("expected an array of conditions, got " + kindOf(v));
        for (std::size_t i = 0; i < v.size(); ++i) {
            at(i, [&] {
                const json& c = v[i];
                expectObject(c, "a condition { \"param\": ..., \"greater\" | \"less\" | \"is\": ... }");
                allowKeys(c, {"param", "greater", "less", "is"});
                AnimCondition cond;
                // The parameter comes first because its kind decides which tests are valid.
                at("param", [&] {
                    if (!c.contains("param")) fail("a condition needs \"param\"");
                    cond.param = paramRef(string(c["param"]));
                });
                // Counts the tests present. A range such as 0.1 to 0.5 on one parameter therefore
                // takes two conditions in the list, not "greater" and "less" in one.
                int tests = static_cast<int>(c.contains("greater")) + static_cast<int>(c.contains("less")) +
                            static_cast<int>(c.contains("is"));
                if (tests != 1) fail("a condition has exactly one of \"greater\", \"less\" or \"is\"");
                const AnimParameter& p = graph_->parameters[static_cast<std::size_t>(cond.param)];
                // Exactly one of the three is present by now, so "is" is what remains when the
                // other two are absent.
                const char* test = c.contains("greater") ? "greater" : c.contains("less") ? "less" : "is";
                at(test, [&] {
                    bool isBool = p.kind == AnimParamKind::Bool;
                    if (std::string_view(test) == "is") {
                        if (!isBool) fail("\"" + p.name + "\" is a float parameter: test it with \"greater\" or \"less\"");
                        // The value picks the operator, so "is": false becomes IsFalse and the
                        // threshold goes unused.
                        cond.op = boolean(c[test]) ? AnimConditionOp::IsTrue : AnimConditionOp::IsFalse;
                    } else {
                        if (isBool) fail("\"" + p.name + "\" is a bool parameter: test it with \"is\"");
                        cond.op = std::string_view(test) == "greater" ? AnimConditionOp::Greater : AnimConditionOp::Less;
                        cond.threshold = numberf(c[test]);
                    }
                });
                t.when.push_back(cond);
            });
        }
    }

    // Not owned: the shared pointer in read() holds the graph. Null until read() sets it.
    AnimGraph* graph_ = nullptr;
    AnimClipLookup clips_;

public:
    // Has to be called before read() for a graph whose states name clips, since an empty lookup
    // makes readClip fail.
    void useClips(const AnimClipLookup& clips) { clips_ = clips; }
};

}  // namespace

// The reader starts at the given pointer, so paths inside an inline graph continue the path of the
// scene value that holds it.
std::shared_ptr<const AnimGraph> readAnimGraph(const json& doc, std::string name, const std::string& file,
                                               const std::string& pointer, const AnimClipLookup& clips) {
    GraphReader reader(file, pointer);
    reader.useClips(clips);
    return reader.read(doc, std::move(name));
}

std::shared_ptr<const AnimGraph> loadAnimGraphFile(const std::filesystem::path& path, std::string name,
                                                   const std::string& shownFile, const AnimClipLookup& clips) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined ends in this same
    // message, as does a directory.
    if (!std::filesystem::is_regular_file(path, ec)) throw DataError(shownFile, "", "no such animation graph file");
    json doc = readJsonFile(path, shownFile);
    // The document is the whole file, so its pointer is the empty root. The name should not be
    // empty here, or the graph would count as inline.
    return readAnimGraph(doc, std::move(name), shownFile, "", clips);
}

}  // namespace engine
