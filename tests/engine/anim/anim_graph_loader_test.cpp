// Animation graph files: a full graph read back, clips taken from glTF models, and one
// exact place and reason for each kind of mistake a graph can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "anim_fixture.h"
#include "engine/anim/anim_graph_loader.h"
#include "engine/anim/animation.h"
#include "engine/core/data_error.h"
#include "engine/core/engine.h"

using engine::AnimGraph;
using nlohmann::json;

namespace {

// Reads with an empty asset name and no clip lookup. The last two arguments are what error
// messages start from, which is why every expected text below begins with "g.json: /graph". The
// text must be valid JSON: json::parse throws its own exception type on a syntax error, not a
// DataError.
std::shared_ptr<const AnimGraph> readInline(const std::string& text) {
    return engine::readAnimGraph(json::parse(text), "", "g.json", "/graph");
}

// One graph uses each optional part at least once, and the first state gives nothing but its name
// so that the defaults show too.
TEST(AnimGraphLoader, ReadsEveryPart) {
    auto g = readInline(R"({
      "format": "bayguard-anim/1",
      "parameters": { "forward": 0.5, "dead": true },
      "joints": ["a", "b"],
      "entry": "Walk",
      "states": [
        { "name": "Idle" },
        { "name": "Walk", "length": 0.8, "loop": true, "speed": 2,
          "rootMotion": { "velocity": [0, 0, 1], "velocityBy": { "forward": [0, 0, 2] }, "turnRate": 10,
                          "turnRateBy": { "forward": 5 } },
          "pose": { "a": [10, 0, 0], "b": [[0, [0, 0, 0]], [1, [0, 90, 0]]] } }
      ],
      "transitions": [
        { "from": "any", "to": "Idle", "duration": 0.3, "when": [ { "param": "dead", "is": false } ] },
        { "from": "Walk", "to": "Idle", "exitTime": 0.5,
          "when": [ { "param": "forward", "less": 0.2 }, { "param": "forward", "greater": -0.2 } ] }
      ]
    })");
    ASSERT_EQ(g->states.size(), 2u);
    // The entry is kept as an index into states: "Walk" is the second state, so 1, where a graph
    // without "entry" would start at the first.
    EXPECT_EQ(g->entry, 1);
    // The indices are looked up, not assumed, because nlohmann::json keeps an object's keys sorted
    // by name: "dead" comes before "forward" whatever the order in the text.
    auto forward = g->paramIndex("forward"), dead = g->paramIndex("dead");
    ASSERT_TRUE(forward && dead);
    EXPECT_EQ(g->parameters[static_cast<std::size_t>(*forward)].kind, engine::AnimParamKind::Float);
    EXPECT_FLOAT_EQ(g->parameters[static_cast<std::size_t>(*forward)].defaultValue, 0.5f);
    EXPECT_EQ(g->parameters[static_cast<std::size_t>(*dead)].kind, engine::AnimParamKind::Bool);
    // Both kinds of parameter keep their default in one float, so a bool that starts true reads
    // 1.0.
    EXPECT_FLOAT_EQ(g->parameters[static_cast<std::size_t>(*dead)].defaultValue, 1.0f);

    // With only a name given, a state lasts 1 s, does not loop and does not move the object.
    const engine::AnimState& idle = g->states[0];
    EXPECT_DOUBLE_EQ(idle.length, 1.0);
    EXPECT_FALSE(idle.loop);
    EXPECT_FALSE(idle.rootMotion.moves());

    const engine::AnimState& walk = g->states[1];
    EXPECT_DOUBLE_EQ(walk.length, 0.8);
    EXPECT_TRUE(walk.loop);
    EXPECT_DOUBLE_EQ(walk.speed, 2.0);
    EXPECT_EQ(walk.rootMotion.velocity, (engine::Vec3{0, 0, 1}));
    // Each entry pairs a parameter's index with the velocity that parameter scales, so no name has
    // to be looked up while playing.
    ASSERT_EQ(walk.rootMotion.velocityBy.size(), 1u);
    EXPECT_EQ(walk.rootMotion.velocityBy[0].first, *forward);
    ASSERT_EQ(walk.tracks.size(), 2u);
    // A pose may be written in two ways. The plain rotation [10, 0, 0] of joint "a" becomes a
    // track with one key, while the list of [time, rotation] pairs of joint "b" gives one key for
    // each pair, here two.
    EXPECT_EQ(walk.tracks[0].keys.size(), 1u);
    EXPECT_EQ(walk.tracks[1].keys.size(), 2u);

    ASSERT_EQ(g->transitions.size(), 2u);
    // "any" does not name a state, so it is stored as a marker value instead of an index into
    // states.
    EXPECT_EQ(g->transitions[0].from, engine::AnimTransition::kAnyState);
    // The value given to "is" is folded into the operator: false becomes IsFalse, and no separate
    // value has to be compared.
    EXPECT_EQ(g->transitions[0].when[0].op, engine::AnimConditionOp::IsFalse);
    EXPECT_DOUBLE_EQ(g->transitions[0].duration, 0.3);
    // The exit time is optional, and a transition without one depends on its conditions alone. The
    // assert guards the dereference that follows.
    ASSERT_TRUE(g->transitions[1].exitTime);
    EXPECT_DOUBLE_EQ(*g->transitions[1].exitTime, 0.5);
    // Two tests of one parameter are written as two conditions, here a range from -0.2 to 0.2;
    // putting both into one condition is an error, as the table further down checks.
    EXPECT_EQ(g->transitions[1].when.size(), 2u);
    EXPECT_FALSE(g->inlineSource.empty());
}

// Holds bare pointers, so the texts must outlive the test run: string literals do, and so do the
// std::string constants at namespace scope below.
struct BadGraph {
    const char* what;
    const char* graph;
    const char* message;  // the whole DataError text
};

class AnimGraphErrors : public ::testing::TestWithParam<BadGraph> {};

// The whole message is compared, so a change of wording, of place or of the order of checks shows
// up here. FAIL returns from the test without throwing, so the catch does not swallow it, and an
// exception of another type leaves the body and is reported by gtest.
TEST_P(AnimGraphErrors, NameThePlaceAndTheFault) {
    const BadGraph& c = GetParam();
    try {
        (void)readInline(c.graph);
        FAIL() << "no error for " << c.what;
    } catch (const engine::DataError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

// Two valid states for the transition cases, so that the single fault in each lies in what is
// added to them.
const char* const kTwoStates = R"("states": [ { "name": "A" }, { "name": "B" } ])";

// Puts the text after the states inside one object. The text must hold at least one member and no
// trailing comma, because strict JSON allows no comma before the closing brace.
std::string with(const std::string& rest) { return std::string("{ ") + kTwoStates + ", " + rest + " }"; }

// These strings are named constants because BadGraph keeps only a pointer: c_str() of a temporary
// returned by with() would dangle by the time the test reads it. The exit time makes this
// transition complete, so the unknown target "Z" is its one fault.
const std::string kBadTransition = with(R"("parameters": { "x": 0, "on": false }, "transitions": [ { "from": "A", "to": "Z", "exitTime": 1 } ])");
const std::string kUnknownParam = with(R"("transitions": [ { "from": "A", "to": "B", "when": [ { "param": "x", "greater": 1 } ] } ])");
// "is" fits bools only. The next string is the mirror case, with "greater" asked of a bool.
const std::string kIsOnFloat = with(R"("parameters": { "x": 0 }, "transitions": [ { "from": "A", "to": "B", "when": [ { "param": "x", "is": true } ] } ])");
const std::string kGreaterOnBool = with(R"("parameters": { "on": false }, "transitions": [ { "from": "A", "to": "B", "when": [ { "param": "on", "greater": 0 } ] } ])");
// Each test would be right on its own for a float, so what is refused is having two of them in one
// condition.
const std::string kTwoTests = with(R"("parameters": { "x": 0 }, "transitions": [ { "from": "A", "to": "B", "when": [ { "param": "x", "greater": 0, "less": 1 } ] } ])");
// A duration says how long the fade takes, not when it starts, so this transition still has
// nothing to wait for.
const std::string kNoCondition = with(R"("transitions": [ { "from": "A", "to": "B", "duration": 0.2 } ])");
const std::string kNoFrom = with(R"("transitions": [ { "to": "B", "exitTime": 1 } ])");
// The exit time is valid, so that reading gets as far as the negative duration.
const std::string kNegativeFade = with(R"("transitions": [ { "from": "A", "to": "B", "exitTime": 1, "duration": -1 } ])");
const std::string kBadEntry = with(R"("entry": "C")");

// Each graph holds one fault, and its message gives the place as a path of keys and array indices.
// For key times that do not rise, /pose/leg/1/0 is the second key of "leg" (index 1) and in it the
// time (element 0). For repeated names the place is the second use, as in /joints/1, since the
// first one was still valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimGraphErrors,
    ::testing::Values(
        BadGraph{"not an object", R"([1])", "g.json: /graph: expected an animation graph (an object), got an array"},
        BadGraph{"unknown top key", R"({ "states": [ { "name": "A" } ], "stats": 1 })",
                 "g.json: /graph/stats: unknown key \"stats\"; expected one of format, parameters, joints, entry, states, transitions"},
        BadGraph{"wrong format", R"({ "format": "anim/2", "states": [ { "name": "A" } ] })",
                 "g.json: /graph/format: unknown format \"anim/2\", expected \"bayguard-anim/1\""},
        BadGraph{"no states", R"({ "parameters": {} })", "g.json: /graph/states: a graph needs a \"states\" array"},
        BadGraph{"empty states", R"({ "states": [] })", "g.json: /graph/states: expected a non-empty array of states, got an array"},
        BadGraph{"state without name", R"({ "states": [ { "length": 1 } ] })", "g.json: /graph/states/0/name: a state needs a \"name\""},
        BadGraph{"state named any", R"({ "states": [ { "name": "any" } ] })",
                 "g.json: /graph/states/0/name: \"any\" names every state in transitions; a state cannot take it"},
        BadGraph{"state twice", R"({ "states": [ { "name": "A" }, { "name": "A" } ] })",
                 "g.json: /graph/states/1/name: state \"A\" is defined twice"},
        BadGraph{"zero length", R"({ "states": [ { "name": "A", "length": 0 } ] })",
                 "g.json: /graph/states/0/length: a state's length is above 0 seconds"},
        BadGraph{"negative speed", R"({ "states": [ { "name": "A", "speed": -1 } ] })",
                 "g.json: /graph/states/0/speed: a state's speed is 0 or more"},
        BadGraph{"loop not a bool", R"({ "states": [ { "name": "A", "loop": 1 } ] })",
                 "g.json: /graph/states/0/loop: expected true or false, got a number"},
        BadGraph{"misspelt state key", R"({ "states": [ { "name": "A", "lenght": 1 } ] })",
                 "g.json: /graph/states/0/lenght: unknown key \"lenght\"; expected one of name, length, loop, speed, rootMotion, pose, clip"},
        BadGraph{"bad parameter default", R"({ "parameters": { "x": "fast" }, "states": [ { "name": "A" } ] })",
                 "g.json: /graph/parameters/x: a parameter's default is a number (a float parameter) or true/false (a bool), got a string"},
        BadGraph{"velocity not a vector", R"({ "states": [ { "name": "A", "rootMotion": { "velocity": [1, 2] } } ] })",
                 "g.json: /graph/states/0/rootMotion/velocity: expected [x, y, z], got an array"},
        BadGraph{"root motion by unknown parameter", R"({ "states": [ { "name": "A", "rootMotion": { "velocityBy": { "speed": [0, 0, 1] } } } ] })",
                 "g.json: /graph/states/0/rootMotion/velocityBy/speed: no parameter named \"speed\" in \"parameters\""},
        BadGraph{"pose of unknown joint", R"({ "joints": ["leg"], "states": [ { "name": "A", "pose": { "arm": [0, 0, 0] } } ] })",
                 "g.json: /graph/states/0/pose/arm: no joint named \"arm\" in \"joints\""},
        BadGraph{"key times not rising", R"({ "joints": ["leg"], "states": [ { "name": "A", "pose": { "leg": [[0.5, [0, 0, 0]], [0.5, [1, 0, 0]]] } } ] })",
                 "g.json: /graph/states/0/pose/leg/1/0: key times must rise from key to key"},
        BadGraph{"key time past 1", R"({ "joints": ["leg"], "states": [ { "name": "A", "pose": { "leg": [[1.5, [0, 0, 0]]] } } ] })",
                 "g.json: /graph/states/0/pose/leg/0/0: a key's time is a normalized time from 0 to 1"},
        BadGraph{"joint twice", R"({ "joints": ["leg", "leg"], "states": [ { "name": "A" } ] })",
                 "g.json: /graph/joints/1: joint \"leg\" is listed twice"},
        BadGraph{"transition to nowhere", kBadTransition.c_str(), "g.json: /graph/transitions/0/to: no state named \"Z\""},
        BadGraph{"condition on unknown parameter", kUnknownParam.c_str(),
                 "g.json: /graph/transitions/0/when/0/param: no parameter named \"x\" in \"parameters\""},
        BadGraph{"is on a float", kIsOnFloat.c_str(),
                 "g.json: /graph/transitions/0/when/0/is: \"x\" is a float parameter: test it with \"greater\" or \"less\""},
        BadGraph{"greater on a bool", kGreaterOnBool.c_str(),
                 "g.json: /graph/transitions/0/when/0/greater: \"on\" is a bool parameter: test it with \"is\""},
        BadGraph{"two tests in one condition", kTwoTests.c_str(),
                 "g.json: /graph/transitions/0/when/0: a condition has exactly one of \"greater\", \"less\" or \"is\""},
        BadGraph{"transition that always fires", kNoCondition.c_str(),
                 "g.json: /graph/transitions/0: a transition needs \"when\" conditions, an \"exitTime\" or both"},
        BadGraph{"transition without from", kNoFrom.c_str(),
                 "g.json: /graph/transitions/0/from: a transition needs \"from\" (a state or \"any\")"},
        BadGraph{"negative fade", kNegativeFade.c_str(), "g.json: /graph/transitions/0/duration: a cross-fade lasts 0 seconds or more"},
        BadGraph{"entry nowhere", kBadEntry.c_str(), "g.json: /graph/entry: no state named \"C\""}),
    [](const ::testing::TestParamInfo<BadGraph>& info) {
        // gtest allows only letters, digits and underscores in a parameter name, so "not an
        // object" becomes "not_an_object". Two descriptions must not end up as the same name,
        // because gtest refuses duplicates. The cast is needed as std::isalnum is undefined for
        // negative char values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The first argument is the path to open and the last is the name that messages show. A graph file
// is read from its root, so the place is /states/1/length here, without the /graph that inline
// graphs carry.
TEST(AnimGraphLoader, FileErrorsNameTheFile) {
    try {
        (void)engine::loadAnimGraphFile(BAYGUARD_TEST_DIR "/fixtures/anim/broken.json", "anim/broken", "anim/broken.json");
        FAIL() << "a broken graph loaded";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(std::string(e.what()), "anim/broken.json: /states/1/length: a state's length is above 0 seconds");
    }
    try {
        (void)engine::loadAnimGraphFile(BAYGUARD_TEST_DIR "/fixtures/anim/not_json.json", "anim/not_json", "anim/not_json.json");
        FAIL() << "a file that is not JSON loaded";
    } catch (const engine::DataError& e) {
        // File and reason are checked apart, and of the reason only two fragments, so the rest of
        // the wording is free to change. The line number must survive, because it is what leads an
        // author to the mistake.
        EXPECT_EQ(e.file(), "anim/not_json.json");
        EXPECT_NE(e.reason().find("not valid JSON"), std::string::npos) << e.what();
        EXPECT_NE(e.reason().find("line 3"), std::string::npos) << e.what();
    }
}

// Every graph the game ships must load (with the clips of the game's models), and the
// transformation clips from the transformer model must end where the robot and the jet
// ski stand.
TEST(AnimGraphLoader, ShippedGraphsLoad) {
    // This engine reads the game's own content folder instead of the fixtures, so a mistake in
    // shipped data fails the test.
    engine::EngineConfig config;
    config.logToStderr = false;
    config.contentDir = BAYGUARD_CONTENT_DIR;
    engine::Engine e(config);
    int count = 0;
    // The listing is not recursive: graphs in subfolders of anim are not visited.
    for (const auto& entry : std::filesystem::directory_iterator(BAYGUARD_CONTENT_DIR "/anim")) {
        if (entry.path().extension() != ".json") continue;
        // Turns the path back into an asset name: "anim/transformer.json" becomes
        // "anim/transformer".
        std::string name = "anim/" + entry.path().stem().string();
        SCOPED_TRACE(name);
        // A bad graph throws DataError from here, which ends the test at that file.
        auto g = engine::loadAnimGraphAsset(e, name);
        EXPECT_FALSE(g->states.empty());
        ++count;
    }
    // Without this check an empty folder would pass, as the loop would have tested nothing.
    EXPECT_GE(count, 1);
    auto t = engine::loadAnimGraphAsset(e, "anim/transformer");
    struct End {
        const char* state;
        const char* joint;
        engine::Vec3 first, last;  // Euler degrees
    };
    // One row for each joint whose ends matter. The robot stands with the shell at -90 degrees
    // about x and the arms at 0, while the vehicle form has the shell at 0 and the arms at 90
    // about z, so swapped ends fail.
    const End ends[] = {{"BikeToRobot", "shell", {0, 0, 0}, {-90, 0, 0}}, {"BikeToRobot", "head", {0, 0, 0}, {0, 180, 0}},
                        {"BikeToRobot", "arms", {0, 0, 90}, {0, 0, 0}},   {"RobotToBike", "legs", {0, 0, 0}, {90, 0, 0}}};
    for (const End& end : ends) {
        SCOPED_TRACE(std::string(end.state) + " " + end.joint);
        // The lookup gives an optional, so a renamed state fails at the assert and not at the
        // indexing below.
        auto i = t->stateIndex(end.state);
        ASSERT_TRUE(i);
        const engine::AnimState& s = t->states[static_cast<std::size_t>(*i)];
        EXPECT_FALSE(s.loop);
        EXPECT_DOUBLE_EQ(s.length, 1.5);
        auto joint = t->jointIndex(end.joint);
        auto track = std::find_if(s.tracks.begin(), s.tracks.end(), [&](const auto& tr) { return tr.joint == *joint; });
        // The track is dereferenced next, so a clip that does not turn this joint has to stop the
        // test here.
        ASSERT_NE(track, s.tracks.end());
        // Key times are fractions of the state's length. First 0 and last 1 mean the keys span the
        // whole 1.5 s, with no still stretch before or after them.
        EXPECT_FLOAT_EQ(track->keys.front().time, 0);
        EXPECT_FLOAT_EQ(track->keys.back().time, 1);
        // The angle between two rotations is compared, not their numbers, since one rotation can
        // be written by different Euler angles and by a quaternion of either sign.
        EXPECT_NEAR(engine::angle(track->keys.front().rotation, engine::Quat::euler(end.first)), 0.0, 0.1);
        EXPECT_NEAR(engine::angle(track->keys.back().rotation, engine::Quat::euler(end.last)), 0.0, 0.1);
    }
}

// ---- clips from glTF models ---------------------------------------------------------

// fixtures/models/clips.gltf: a node "body" with one triangle and its child "arm";
// "Wave" turns the arm over 2 s from rest to Euler (60, 0, 0) at 1 s and (0, 90, 0) at
// 2 s (written in glTF's axes: the y turn is mirrored there); "Slide" moves the arm,
// "Snap" turns it by STEP keys, "Stray" turns "body".
class ModelClips : public ::testing::Test {
protected:
    // Static, because the engine member below is initialized from it before the fixture's
    // constructor body runs.
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.logToStderr = false;
        c.contentDir = BAYGUARD_TEST_DIR "/fixtures";
        return c;
    }
    // Wraps one state, given as a complete JSON object, in a graph whose only joint is "arm". The
    // lookup passed at the end is what allows a state to name a clip; it finds models through this
    // fixture's engine.
    std::shared_ptr<const AnimGraph> read(const std::string& state) {
        return engine::readAnimGraph(json::parse(R"({ "joints": ["arm"], "states": [ )" + state + " ] }"), "", "g.json",
                                     "/graph", engine::modelClipLookup(e));
    }
    engine::Engine e{config()};
};

// The state gives neither length nor pose, so both have to come from the clip: 2 s and one track
// with three keys.
TEST_F(ModelClips, AStateTakesItsKeysAndLengthFromTheModel) {
    auto g = read(R"({ "name": "Wave", "clip": "models/clips#Wave" })");
    const engine::AnimState& s = g->states[0];
    EXPECT_DOUBLE_EQ(s.length, 2.0);
    ASSERT_EQ(s.tracks.size(), 1u);
    ASSERT_EQ(s.tracks[0].keys.size(), 3u);
    // The clip's middle key lies at 1 s of 2 s, so its normalized time is 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(s.tracks[0].keys[1].time, 0.5);
    EXPECT_NEAR(engine::angle(s.tracks[0].keys[0].rotation, engine::Quat::identity()), 0.0, 0.01);
    EXPECT_NEAR(engine::angle(s.tracks[0].keys[1].rotation, engine::Quat::euler({60, 0, 0})), 0.0, 0.01);
    EXPECT_NEAR(engine::angle(s.tracks[0].keys[2].rotation, engine::Quat::euler({0, 90, 0})), 0.0, 0.01)
        << "the turn about y comes over into the engine's axes";
    // Because the keys are stored as fractions, a length of 4 stretches them all: the middle key
    // is still at 0.5 but is now reached after 2 s, at half the pace.
    auto slower = read(R"({ "name": "Wave", "clip": "models/clips#Wave", "length": 4, "loop": true })");
    EXPECT_DOUBLE_EQ(slower->states[0].length, 4.0) << "a length of its own plays the clip at another pace";
    EXPECT_TRUE(slower->states[0].loop);
}

// All of these faults are reported at the state's "clip" key, even when the cause lies in the
// model, since that is the line an author can change.
TEST_F(ModelClips, EachWrongClipIsNamedAtTheState) {
    // The first string is pasted straight after "clip":, so it is the JSON value with its quotes.
    // The last row uses this to add a "pose" key behind the clip.
    const std::pair<std::string, std::string> cases[] = {
        {R"("models/clips")", "g.json: /graph/states/0/clip: a clip is named by its model and animation, like \"models/robot#Wave\""},
        {R"("models/clips#Jump")", "g.json: /graph/states/0/clip: no animation \"Jump\" in models/clips (it has Slide, Snap, Stray, Wave)"},
        {R"("models/clips#Slide")",
         "g.json: /graph/states/0/clip: clip \"models/clips#Slide\" drives the translation of node \"arm\"; a clip here turns joints only"},
        {R"("models/clips#Snap")",
         "g.json: /graph/states/0/clip: clip \"models/clips#Snap\" turns node \"arm\" with STEP keys; a clip here plays LINEAR keys"},
        {R"("models/clips#Stray")",
         "g.json: /graph/states/0/clip: clip \"models/clips#Stray\" turns node \"body\", which is not in \"joints\""},
        {R"("models/clips#Wave", "pose": { "arm": [0, 0, 0] })",
         "g.json: /graph/states/0/clip: a state takes its pose from \"pose\" or from \"clip\", not both"},
    };
    for (const auto& [clip, message] : cases) {
        SCOPED_TRACE(clip);
        try {
            (void)read(R"({ "name": "S", "clip": )" + clip + " }");
            // ADD_FAILURE does not return, so the remaining cases still run.
            ADD_FAILURE() << "read";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // For a model that does not exist, the test asks only that the reason mentions its name.
    try {
        (void)read(R"({ "name": "S", "clip": "models/none#Wave" })");
        ADD_FAILURE() << "read";
    } catch (const engine::DataError& e) {
        EXPECT_NE(e.reason().find("none"), std::string::npos) << e.what();
    }
    // readInline passes no lookup, so even a correct clip name is refused with a clear reason
    // instead of giving a state without a pose.
    try {
        (void)readInline(R"({ "joints": ["arm"], "states": [ { "name": "S", "clip": "models/clips#Wave" } ] })");
        ADD_FAILURE() << "read without a clip lookup";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(std::string(e.what()), "g.json: /graph/states/0/clip: clips from models cannot be read here");
    }
}

// A graph inline in a scene plays a model's clip on the joints it binds.
class ClipPlayback : public anim_test::AnimFixture {};

// Goes the whole way from a clip in a model to a turned child object: scene text, graph, Animator,
// transform.
TEST_F(ClipPlayback, TheAnimatorTurnsTheJointThroughTheClip) {
    // With bindJoints on, the Animator writes each joint's rotation to the child object of the
    // same name.
    load({{"graph", json::parse(R"({ "joints": ["arm"], "states": [ { "name": "Wave", "clip": "models/clips#Wave" } ] })")},
          {"bindJoints", true}});
    engine::GameObject& arm = engine.createObject("arm", &robot());
    animator().setGraph(animator().graph);  // looks up the new child
    frames(30);  // a quarter of the clip: halfway to Euler (60, 0, 0)
    EXPECT_NEAR(engine::angle(arm.transform.localRotation(), engine::Quat::euler({30, 0, 0})), 0.0, 1.0);
    // 60 frames are 1 s, the time of the clip's middle key, so the pose is that key itself.
    frames(30);
    EXPECT_NEAR(engine::angle(arm.transform.localRotation(), engine::Quat::euler({60, 0, 0})), 0.0, 1.0);
    // 150 frames are 2.5 s of a 2 s clip. Normalized time has gone past 1, yet the pose stays on
    // the last key.
    frames(90);  // past its end, a clip that does not loop holds its last pose
    EXPECT_NEAR(engine::angle(arm.transform.localRotation(), engine::Quat::euler({0, 90, 0})), 0.0, 1.0);
}

}  // namespace
