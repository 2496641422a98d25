// Scene files: every kind of value, templates with overrides, references, bindings,
// inspect, and one exact message for each class of error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../core/recorder.h"
#include "engine/scene/event.h"
#include "engine/scene/inspect.h"
#include "engine/scene/scene_loader.h"

using engine::Engine;
using engine::GameObject;
using nlohmann::json;

namespace {

// Scene files spell these values with the names given to registerEnum in SetUpTestSuite, so a new
// enumerator needs an entry there as well. The bad enum case quotes the registered names in their
// order, so reordering them changes the expected message.
enum class Mode { Walk, Swim, Fly };

// A plain value held inside Holder::steps rather than a component: it goes through registerRecord,
// and its entries in a scene file carry no "type" key.
struct Step {
    static constexpr bool kIsRecord = true;
    engine::Ref<GameObject> spot;
    // The second step in kGood leaves count out and two steps of a bad case are written as {}, so
    // a record's fields may be missing from the file.
    int count = 0;
    // A null in the file reads as an empty optional, which step 0 of kGood checks; step 1 holds
    // "x".
    std::optional<std::string> note;
};

// Gathers the kinds of field the loader has to read in one component, so that a single scene
// object can exercise them together. A new kind of value needs a field here, its registration
// below, a line in kGood and a check.
class Holder : public engine::Component {
public:
    int number = 0;
    float speed = 1;
    bool on = false;
    std::string text;
    engine::Vec3 where{};
    engine::Color tint{};
    Mode mode = Mode::Walk;
    std::vector<Step> steps;
    std::array<std::string, 2> pair;
    engine::Ref<GameObject> other;
    engine::Ref<test::Recorder> recorder;
    // Filled from a list of bindings in the scene file. The tests never subscribe to it in code,
    // so what a poke does is decided by the JSON alone.
    engine::Event onPoke;
    // Registered as a method too, so BindingsCallHandlersWithTheirArguments can reach it by name
    // through call("Poke").
    void Poke() { onPoke.invoke(engine()); }
};

class SceneFiles : public ::testing::Test {
protected:
    // Runs once for a suite, not once for a test. BadScene inherits it, so when both suites run in
    // one process the same names are registered a second time, and registration has to accept
    // that.
    static void SetUpTestSuite() {
        test::registerTestTypes();
        engine::registerEnum<Mode>({{"Walk", Mode::Walk}, {"Swim", Mode::Swim}, {"Fly", Mode::Fly}});
        // The strings are the keys used in scene files and also the last parts of the pointers in
        // error messages, as in steps/2/spot. Renaming one means changing the fixtures and the
        // expected texts with it.
        engine::registerRecord<Step>("Step").field("spot", &Step::spot).field("count", &Step::count).field("note", &Step::note);
        engine::registerType<Holder>("Holder")
            .field("number", &Holder::number)
            .field("speed", &Holder::speed)
            .field("on", &Holder::on)
            .field("text", &Holder::text)
            .field("where", &Holder::where)
            .field("tint", &Holder::tint)
            .field("mode", &Holder::mode)
            .field("steps", &Holder::steps)
            .field("pair", &Holder::pair)
            .field("other", &Holder::other)
            .field("recorder", &Holder::recorder)
            .field("onPoke", &Holder::onPoke)
            .method("Poke", &Holder::Poke);
    }
    // Parses and builds without making the scene current; a test that needs e.scene() passes the
    // result to switchScene. "fixture.json" is only a name for messages, no such file is opened.
    // Malformed fixture text throws from json::parse before the loader is reached.
    std::unique_ptr<engine::Scene> build(const std::string& text) {
        return engine::buildScene(e, json::parse(text), "fixture.json");
    }
    // googletest makes a new fixture object for each test, so no scene or log line passes from one
    // test to the next. As a member it also outlives the scenes that the test bodies hold in local
    // variables.
    Engine e{test::quietConfig()};
};

// The details here are chosen to catch shortcuts. Root refers to objects under Spots, which come
// later in the file, so references can't be settled while objects are read in order. Crate is used
// twice but overridden only once, so a change that leaks into the template shows up in Crate2.
// Rec's component is disabled and B is inactive, and both must still be found by path.
const char* kGood = R"({
  "format": "bayguard-scene/1",
  "name": "Good",
  "physics": { "gravity": [0, -5, 0], "queriesHitTriggers": false },
  "templates": {
    "Crate": { "name": "Crate", "tag": "Box", "components": [
      { "type": "Holder", "number": 1, "speed": 2.5, "other": "./Lid" } ],
      "children": [ { "name": "Lid" } ] }
  },
  "objects": [
    { "name": "Root", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [
      { "type": "Holder", "number": 7, "on": true, "text": "hi", "where": [1, 2, 3], "tint": "#ff000080",
        "mode": "Swim", "pair": ["a", "b"],
        "steps": [ { "spot": "/Spots/B", "count": 2, "note": null }, { "spot": "../Spots/A", "note": "x" } ],
        "recorder": "./Rec",
        "onPoke": [ { "target": "./Rec", "call": "Recorder.CountBy", "arg": 3 },
                    { "target": "/Spots", "call": "GameObject.SetActive", "arg": false },
                    { "call": "Log.Write", "arg": "poked" } ] } ],
      "children": [ { "name": "Rec", "components": [ { "type": "Recorder", "label": "rec", "enabled": false } ] } ] },
    { "name": "Spots", "children": [ { "name": "A" }, { "name": "B", "active": false } ] },
    { "use": "Crate", "name": "Crate1", "position": [5, 0, 0], "set": { "Holder.number": 42 } },
    { "use": "Crate", "name": "Crate2" }
  ]
})";

TEST_F(SceneFiles, EveryKindOfValueIsRead) {
    auto scene = build(kGood);
    EXPECT_EQ(scene->name, "Good");
    EXPECT_FLOAT_EQ(scene->gravity.y, -5.0f);
    EXPECT_FALSE(scene->queriesHitTriggers);
    GameObject* root = scene->find("/Root");
    ASSERT_NE(root, nullptr);
    Holder& h = *root->getComponent<Holder>();
    EXPECT_EQ(h.number, 7);
    EXPECT_TRUE(h.on);
    EXPECT_EQ(h.text, "hi");
    EXPECT_FLOAT_EQ(h.where.z, 3.0f);
    EXPECT_FLOAT_EQ(h.tint.r, 1.0f);
    // The colour is written #ff000080: ff is 255, giving red 1.0, and the last pair 80 is 128,
    // giving alpha 128/255, about 0.502.
    EXPECT_NEAR(h.tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h.mode, Mode::Swim);
    EXPECT_EQ(h.pair[1], "b");
    // An ASSERT, because the lines below index into steps and would read past its end if fewer had
    // been loaded.
    ASSERT_EQ(h.steps.size(), 2u);
    // "/Spots/B" starts at the top of the scene, while "../Spots/A" starts at Root, goes up to the
    // top level and down again. Both forms must lead to the same objects that find returns.
    EXPECT_EQ(h.steps[0].spot.get(), scene->find("/Spots/B"));
    EXPECT_EQ(h.steps[1].spot.get(), scene->find("/Spots/A"));
    EXPECT_FALSE(h.steps[0].note.has_value());
    EXPECT_EQ(h.steps[1].note.value_or(""), "x");
    // The file gives only the path of an object; the type of the Ref picks the component on it.
    // The same notation in steps yields the object itself.
    EXPECT_EQ(h.recorder.get(), scene->find("/Root/Rec")->getComponent<test::Recorder>());
    EXPECT_FALSE(h.recorder->enabled());
    // A yaw of 90 degrees turns forward from +z to +x: (sin 90, 0, cos 90) is (1, 0, 0). The
    // tolerance covers float rounding in the rotation.
    EXPECT_NEAR(root->transform.forward().x, 1.0f, 1e-5);
    EXPECT_FALSE(scene->find("/Spots/B")->activeSelf());
}

TEST_F(SceneFiles, TemplatesTakeOverridesBesideUseAndInSet) {
    auto scene = build(kGood);
    GameObject* c1 = scene->find("/Crate1");
    GameObject* c2 = scene->find("/Crate2");
    ASSERT_TRUE(c1 && c2);
    EXPECT_EQ(c1->tag, "Box");
    // "set" replaces the template's 1 by 42 in this copy only. Crate2 still reading 1 shows that
    // the template was not changed on the way.
    EXPECT_EQ(c1->getComponent<Holder>()->number, 42);
    EXPECT_EQ(c2->getComponent<Holder>()->number, 1);
    // Neither the object nor its "set" mentions speed, so the template's 2.5 must survive an
    // override of another field of the same component.
    EXPECT_FLOAT_EQ(c1->getComponent<Holder>()->speed, 2.5f);
    EXPECT_FLOAT_EQ(c1->transform.position().x, 5.0f);
    // Both copies own a child called Lid. If "./Lid" were resolved once for the template, both
    // would point at one object and at least one of these two checks would fail.
    EXPECT_EQ(c1->getComponent<Holder>()->other.get(), c1->findChild("Lid")) << "relative to the copy";
    EXPECT_EQ(c2->getComponent<Holder>()->other.get(), c2->findChild("Lid"));
}

TEST_F(SceneFiles, BindingsCallHandlersWithTheirArguments) {
    // Switched on before the poke, because the last check reads the written line back from the
    // log.
    e.log().setKeep(true);
    e.switchScene(build(kGood));
    GameObject* root = e.scene()->find("/Root");
    root->getComponent<Holder>()->call("Poke");
    // One poke with the argument 3 has to give 3, not 1, so the argument really arrives. The
    // Recorder is disabled in the scene and its handler is called all the same.
    EXPECT_EQ(root->findChild("Rec")->getComponent<test::Recorder>()->calls, 3);
    EXPECT_FALSE(e.scene()->find("/Spots")->activeSelf());
    // back() works because Log.Write is the last of the three bindings and they run in order. A
    // binding added after it that logs something would break this check.
    EXPECT_NE(e.log().lines().back().find("poked"), std::string::npos);
}

TEST_F(SceneFiles, InspectWritesValuesInSceneNotation) {
    e.switchScene(build(kGood));
    // The address is an object path, a colon, then type and field. Values come out as JSON, so the
    // enum shows its registered name in quotes rather than a number.
    EXPECT_EQ(engine::inspectLine(e, "/Root:Holder.mode"), "inspect /Root:Holder.mode = \"Swim\"");
    EXPECT_EQ(engine::inspectLine(e, "/Root:Holder.number"), "inspect /Root:Holder.number = 7");
    // Root's Holder never sets "other"; an unset reference is written as null and is not an error.
    EXPECT_EQ(engine::inspectLine(e, "/Root:Holder.other"), "inspect /Root:Holder.other = null");
    EXPECT_EQ(engine::inspectLine(e, "/Spots/B:GameObject.active"), "inspect /Spots/B:GameObject.active = false");
    EXPECT_EQ(engine::inspectLine(e, "/Root:Transform.position"), "inspect /Root:Transform.position = [1.0,2.0,3.0]");
    // A failed lookup comes back as text too: the " = value" part is replaced by a colon and the
    // reason, and nothing is thrown.
    EXPECT_EQ(engine::inspectLine(e, "/Nope:Holder.number"), "inspect /Nope:Holder.number: no object at path \"/Nope\"");
    EXPECT_EQ(engine::inspectLine(e, "/Root:Holder.nope"), "inspect /Root:Holder.nope: Holder has no field \"nope\"");
}

// One faulty scene and the exact text it must produce.
struct BadCase {
    // Used only in the failure output when a scene loads although it should not.
    const char* what;
    const char* objects;  // the "objects" array, or a whole document when it is an object
    // Compared as a whole, so wording, quotes and pointer all count. Indices in the pointer start
    // at 0: steps/2/spot is the third step, and the two empty steps before it prove that the index
    // is really counted.
    const char* message;
};

// Takes the engine and the registered types from SceneFiles and adds GetParam. Each case is a test
// of its own with a fresh engine, so a load that fails halfway can't affect the next case.
class BadScene : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadScene, StopsWithOneMessageNamingFilePointerAndReason) {
    const BadCase& c = GetParam();
    // Only the first character decides: '[' is wrapped in a minimal valid document, '{' is taken
    // as the whole document. Cases about templates or the format need the second form. Leading
    // white space in a case that starts with '{' would send it down the wrong branch.
    std::string doc = c.objects[0] == '{' ? std::string(c.objects)
                                          : std::string(R"({"format":"bayguard-scene/1","name":"Bad","objects":)") +
                                                c.objects + "}";
    try {
        auto scene = engine::buildScene(e, json::parse(doc), "content/scenes/Bad.json");
        FAIL() << "loaded: " << c.what;
    } catch (const engine::SceneError& err) {
        // Only SceneError is caught here, so a JSON library exception escaping from the loader
        // fails the test instead of passing as a message.
        EXPECT_EQ(std::string(err.what()), c.message);
    }
}

// The range cases sit just beyond what the fields can hold. 1e300 and -1e39 are fine as doubles
// but exceed the largest float, about 3.4e38. 18446744073709551615 is 2^64 - 1, which the JSON
// library still reads as an unsigned integer, so the loader itself must notice that it doesn't fit
// an int. The nested format value shows that a quoted value is cut off at a fixed depth.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadScene,
    ::testing::Values(
        BadCase{"unknown type", R"([{"name":"A","components":[{"type":"Nope"}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/type: unknown type \"Nope\""},
        BadCase{"unknown field", R"([{"name":"A","components":[{"type":"Holder","numbr":1}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/numbr: unknown field \"numbr\" of Holder"},
        BadCase{"wrong value type", R"([{"name":"A","components":[{"type":"Holder","number":"seven"}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/number: expected an integer, got a string"},
        BadCase{"bad enum", R"([{"name":"A","components":[{"type":"Holder","mode":"Run"}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/mode: expected one of Walk, Swim, Fly, got \"Run\""},
        BadCase{"reference leads nowhere",
                R"([{"name":"A","components":[{"type":"Holder","steps":[{},{},{"spot":"/Spawns/L3"}]}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/steps/2/spot: no object at path \"/Spawns/L3\""},
        BadCase{"component missing on target", R"([{"name":"A","components":[{"type":"Holder","recorder":"/A"}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/recorder: object at path \"/A\" has no Recorder component"},
        BadCase{"unknown template", R"([{"use":"Ghost","name":"A"}])",
                "content/scenes/Bad.json: /objects/0/use: no template named \"Ghost\""},
        BadCase{"override of nothing",
                R"!({"format":"bayguard-scene/1","name":"Bad","templates":{"T":{"name":"T"}},"objects":[{"use":"T","set":{"Holder.number":1}}]})!",
                "content/scenes/Bad.json: /objects/0/set/Holder.number: no component field \"Holder.number\" to override"},
        BadCase{"bad field inside a template",
                R"!({"format":"bayguard-scene/1","name":"Bad","templates":{"T":{"name":"T","components":[{"type":"Holder","on":1}]}},"objects":[{"use":"T"}]})!",
                "content/scenes/Bad.json: /templates/T/components/0/on: expected true or false, got an integer"},
        BadCase{"unknown handler", R"([{"name":"A","components":[{"type":"Holder","onPoke":[{"target":"/A","call":"Holder.Punch"}]}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/onPoke/0/call: type Holder has no handler \"Punch\""},
        BadCase{"wrong argument", R"([{"name":"A","components":[{"type":"Holder","onPoke":[{"target":"/A","call":"Recorder.CountBy","arg":"x"}]}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/onPoke/0/arg: expected an integer argument, got a string"},
        BadCase{"unknown layer", R"([{"name":"A","layer":"Lava"}])",
                "content/scenes/Bad.json: /objects/0/layer: unknown layer \"Lava\""},
        BadCase{"object without a name", R"([{"name":"A","children":[{"tag":"x"}]}])",
                "content/scenes/Bad.json: /objects/0/children/0: an object needs a \"name\""},
        BadCase{"unknown object key", R"([{"name":"A","colour":[1,0,0]}])",
                "content/scenes/Bad.json: /objects/0/colour: unknown object key \"colour\""},
        BadCase{"bad vector", R"([{"name":"A","position":[1,2]}])",
                "content/scenes/Bad.json: /objects/0/position: expected an array of 3 numbers, got an array"},
        BadCase{"wrong format", R"!({"format":"bayguard-scene/9","name":"Bad","objects":[]})!",
                "content/scenes/Bad.json: /format: unknown format \"bayguard-scene/9\", expected \"bayguard-scene/1\""},
        BadCase{"format of a nested value", R"!({"format":[[[[[[[[1]]]]]]]],"name":"Bad","objects":[]})!",
                "content/scenes/Bad.json: /format: unknown format an array [[[[[...]]]]], expected \"bayguard-scene/1\""},
        BadCase{"float beyond float range", R"([{"name":"A","components":[{"type":"Holder","speed":1e300}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/speed: number out of range"},
        BadCase{"vector beyond float range", R"([{"name":"A","position":[0,-1e39,0]}])",
                "content/scenes/Bad.json: /objects/0/position/1: number out of range"},
        BadCase{"integer beyond 64 bits", R"([{"name":"A","components":[{"type":"Holder","number":18446744073709551615}]}])",
                "content/scenes/Bad.json: /objects/0/components/0/number: integer out of range"}));

// Text that is no data file the game could read: one DataError naming the file, never
// an escaping library exception or a recursion as deep as the file.
TEST(JsonText, BadTextIsOneMessageNamingTheFile) {
    // The brackets balance, so depth is the only thing wrong with this text.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // A 1 followed by 5000 zeros overflows a double, and the library's own message would quote
    // every digit.
    const std::string longNumber = "[1" + std::string(5000, '0') + "]";
    struct Case {
        std::string text;
        // Empty when the text must be read without an error.
        std::string message;
    };
    // 1e400 is well-formed JSON but beyond a double, whose largest value is about 1.8e308. The
    // library reports that as out_of_range and not as parse_error, so catching parse_error alone
    // would let it through.
    const Case cases[] = {
        {R"({"t": 1e400})", "x.json: /: not valid JSON: number overflow parsing '1e400'"},
        {R"([-1e400])", "x.json: /: not valid JSON: number overflow parsing '-1e400'"},
        {deep, "x.json: /: arrays and objects nested 100000 deep; at most 256 are read"},
        {"{\"s\": \"[[[[\", \"d\": [[1]]}", ""},  // brackets inside strings are not nesting
    };
    for (const Case& c : cases) {
        try {
            (void)engine::parseJsonText(c.text, "x.json");
            // Serves both outcomes: reaching this line is right only for a case with no message,
            // and any other case fails here. The text is cut to 40 characters because the deep one
            // has 200000.
            EXPECT_EQ(c.message, "") << "read: " << c.text.substr(0, 40);
        } catch (const engine::DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    try {
        (void)engine::parseJsonText(longNumber, "x.json");
        FAIL() << "a number of 5000 digits read";
    } catch (const engine::DataError& e) {
        // Leaves room for the file name and the reason, but not for a token of 5000 digits.
        EXPECT_LT(std::string(e.what()).size(), 250u) << "the message quotes the whole token";
    }
}

TEST_F(SceneFiles, UnparsableFileNamesLineAndColumnAndLeavesTheLoadedSceneAlone) {
    // The process id keeps test processes running side by side out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("bg_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "broken.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. The bare word oops stands on the third line, the one the message
    // must name.
    std::ofstream(file) << "{\n  \"format\": \"bayguard-scene/1\",\n  \"name\": oops\n}";
    // A scene has to be current before the failing load, otherwise the last check would have
    // nothing to protect.
    e.switchScene(build(kGood));
    try {
        auto s = engine::buildSceneFile(e, file, "broken.json");
        FAIL();
    } catch (const engine::SceneError& err) {
        std::string m = err.what();
        // rfind with position 0 can match only at the start, so this tests for a prefix. The rest
        // of the message is the library's wording and is left open.
        EXPECT_EQ(m.rfind("broken.json: /: not valid JSON: ", 0), 0u) << m;
        EXPECT_NE(m.find("line 3"), std::string::npos) << m;
    }
    EXPECT_EQ(e.scene()->name, "Good");
    std::filesystem::remove_all(dir);
}

}  // namespace
