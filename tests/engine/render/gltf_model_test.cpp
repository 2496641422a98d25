// glTF models through the asset library: the node tree and its meshes in engine axes,
// material colours and textures, animations, and one clear message for each way a file
// goes wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace {

namespace fs = std::filesystem;

// A one-triangle model: a node "arm" 2 units along glTF's +x under a root "body", its
// triangle's points at glTF x = 1, in a red material. The buffer is inline (a data URI):
// three float3 points then three uint16 indices.
std::string triangleModel(const std::string& nodesExtra = "", const std::string& indicesCount = "3") {
    // Points (1,0,0) (1,1,0) (1,0,1); indices 0 1 2 (+ 2 padding bytes).
    const char* buffer =
        "AACAPwAAAAAAAAAAAACAPwAAgD8AAAAAAACAPwAAAAAAAIA/AAABAAIAAAA=";
    // nodesExtra is pasted in after the "arm" node, so it must start with a comma, and added nodes
    // count from index 2. indicesCount is pasted in as a JSON number, which lets a test claim more
    // indices than there are. The buffer is 44 bytes: 3 points of 12 bytes, 3 indices of 2 bytes
    // and 2 bytes of padding.
    return std::string(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "body", "children": [1]}, {"name": "arm", "translation": [2, 0, 0], "mesh": 0})") +
           nodesExtra + R"(],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
      "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5123, "count": )" +
           indicesCount + R"(, "type": "SCALAR"}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
      "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,)" +
           buffer + R"("}]})";
}

// Gives each test a content directory of its own on disk, made before the test body and removed
// after it.
class GltfModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, which keeps the tests of this fixture out of each
        // other's files.
        dir = fs::temp_directory_path() / ("bg_gltf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "models");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight afterwards. The name is relative to the content directory.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

TEST_F(GltfModelTest, NodesAndPointsComeOverMirroredIntoEngineAxes) {
    write("models/tri.gltf", triangleModel());
    engine::Assets assets(dir);
    std::string error;
    // Models are asked for by their path under the content directory, without the extension.
    const engine::GltfModel* model = assets.model("models/tri", &error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->nodes.size(), 2u);
    EXPECT_EQ(model->nodes[1].name, "arm");
    // A node refers to its parent by name, not by index.
    EXPECT_EQ(model->nodes[1].parent, "body");
    EXPECT_FLOAT_EQ(model->nodes[1].position.x, -2) << "glTF's +x is the engine's -x";

    auto arm = assets.mesh("models/tri#arm", &error);
    ASSERT_TRUE(arm) << error;
    ASSERT_EQ(arm->positions.size(), 3u);
    // The point's glTF x of 1 is mirrored to -1. The node's own offset of 2 is left out, because
    // the object that carries the mesh supplies it.
    EXPECT_FLOAT_EQ(arm->positions[0].x, -1) << "the node's own mesh, in its own frame";
    // The material's base colour arrives as one colour per point.
    ASSERT_EQ(arm->colors.size(), 3u);
    EXPECT_FLOAT_EQ(arm->colors[0].r, 1);
    EXPECT_FLOAT_EQ(arm->colors[0].g, 0);

    auto whole = assets.mesh("models/tri", &error);
    ASSERT_TRUE(whole) << error;
    // The root sits at 0, the arm at -2 and the point at -1, which add up to -3.
    EXPECT_FLOAT_EQ(whole->boundsMin.x, -3) << "the whole model at its rest pose: node offset plus point";
    EXPECT_EQ(assets.mesh("models/tri#arm").get(), arm.get()) << "loaded once and shared";
}

// The whole model is read only when asked for, in either order with its nodes, and
// matches the nodes' meshes at their rest pose.
TEST_F(GltfModelTest, TheWholeModelComesWhenAskedForFirstOrLast) {
    write("models/tri.gltf", triangleModel());
    for (bool wholeFirst : {true, false}) {
        // A new library for each order, so that nothing loaded in the first pass can answer for
        // the second.
        engine::Assets assets(dir);
        std::string error;
        std::shared_ptr<const engine::Mesh> whole, arm;
        if (wholeFirst) whole = assets.mesh("models/tri", &error);
        arm = assets.mesh("models/tri#arm", &error);
        if (!wholeFirst) whole = assets.mesh("models/tri", &error);
        ASSERT_TRUE(whole && arm) << error;
        EXPECT_EQ(whole->name, "models/tri");
        EXPECT_EQ(whole->positions.size(), arm->positions.size()) << "the one node with a mesh";
        EXPECT_FLOAT_EQ(whole->boundsMin.x, -3);
        EXPECT_EQ(assets.mesh("models/tri").get(), whole.get()) << "read once and shared";
        // A missing node is still reported after both the whole model and one of its nodes have
        // been loaded.
        EXPECT_FALSE(assets.mesh("models/tri#none", &error));
        EXPECT_NE(error.find("no node \"none\""), std::string::npos) << error;
    }
}

// Once a scene is in, the node meshes nothing holds are let go; asking for one again reads
// the file again, and what was held stays the very mesh it was, as does the node tree.
TEST_F(GltfModelTest, NodeMeshesNoSceneHoldsAreLetGoAndReadAgain) {
    std::string text = triangleModel(R"(, {"name": "leg", "mesh": 0})");
    // The first "[1]" in the text is the body's child list. Without this change the new node,
    // index 2, would hang under no node of the scene.
    text.replace(text.find("[1]"), 3, "[1, 2]");  // the leg under the body too
    write("models/tri.gltf", text);
    engine::Assets assets(dir);
    engine::EngineConfig config;
    config.logToStderr = false;
    engine::Engine engine(config);
    // The scene is empty, so it holds no mesh and only the pointers in this test decide what
    // stays.
    engine::Scene scene(engine, "Next");
    std::string error;
    const engine::GltfModel* model = assets.model("models/tri", &error);
    ASSERT_TRUE(model) << error;
    const std::shared_ptr<const engine::Mesh> arm = assets.mesh("models/tri#arm", &error);
    // The arm is held by a shared pointer, while the leg and the box are only watched. That the
    // leg is still there two lines on shows that the library itself keeps it until a scene is in.
    std::weak_ptr<const engine::Mesh> leg = assets.mesh("models/tri#leg", &error);
    std::weak_ptr<const engine::Mesh> box = assets.mesh("box", &error);
    ASSERT_TRUE(arm && !leg.expired()) << error;

    assets.sceneLoaded(scene);
    EXPECT_TRUE(leg.expired()) << "a node mesh nothing holds";
    EXPECT_FALSE(box.expired()) << "a primitive stays";
    // The file is still on disk, so the leg can be read a second time, under the same name and
    // with the same points.
    auto again = assets.mesh("models/tri#leg", &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->name, "models/tri#leg");
    EXPECT_EQ(again->positions.size(), 3u);
    EXPECT_EQ(assets.mesh("models/tri#arm").get(), arm.get()) << "a held mesh is not replaced";
    EXPECT_EQ(assets.model("models/tri"), model) << "the node tree stays where it was";
    EXPECT_FALSE(assets.mesh("models/tri#none", &error));
    EXPECT_NE(error.find("no node \"none\""), std::string::npos) << error;

    // The file gone meanwhile: the message names it, and what is held stays.
    assets.sceneLoaded(scene);
    // The leg must be released before the next sceneLoaded call. While "again" holds it, it is
    // kept, and the request below would be answered from memory without needing the removed file.
    again.reset();
    assets.sceneLoaded(scene);
    fs::remove(dir / "models/tri.gltf");
    // The text still holds the message about the node "none", which would satisfy the check for a
    // new message below.
    error.clear();
    EXPECT_FALSE(assets.mesh("models/tri#leg", &error));
    EXPECT_FALSE(error.empty());
    // The arm is still held, so it is handed out even though its file is gone.
    EXPECT_EQ(assets.mesh("models/tri#arm").get(), arm.get());
}

TEST_F(GltfModelTest, EveryBadFileGetsOneMessageNamingIt) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // The index case swaps 8 characters for 8, so the buffer keeps its length and only an index
    // changes. A count of 30 would need 60 bytes from offset 36, past the 44 there are. The cases
    // using substr cut off the closing brace to add another top-level key. Accessor 0 holds points
    // of 3 floats, where key times need 1. The last case has that same wrong input and also names
    // node 7 of 2, so it expects the channel's node to be checked before the key times.
    const Case cases[] = {
        {"not_json", "{ this is not json", "not a readable glTF model"},
        {"index_past_points", triangleModel("", "3").replace(triangleModel().find("AAABAAIA"), 8, "AAABAAkA"),
         "index 9 is past its 3 points"},
        {"accessor_past_buffer", triangleModel("", "30"), "reaches past the end of its buffer"},
        {"embedded_image",
         triangleModel().substr(0, triangleModel().size() - 1) +
             R"(, "images": [{"name": "skin", "bufferView": 0, "mimeType": "image/png"}]})",
         "is not a file beside the model"},
        {"animation_keys_not_times",
         triangleModel().substr(0, triangleModel().size() - 1) +
             R"(, "animations": [{"name": "Wave", "samplers": [{"input": 0, "output": 0}],
                                  "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}]}]})",
         "accessor 0 is not 1 floats an element"},
        {"animation_of_no_node",
         triangleModel().substr(0, triangleModel().size() - 1) +
             R"(, "animations": [{"name": "Wave", "samplers": [{"input": 0, "output": 0}],
                                  "channels": [{"sampler": 0, "target": {"node": 7, "path": "rotation"}}]}]})",
         "animation \"Wave\" has a channel without its sampler or node"},
    };
    // The file is named after its case, so finding c.name in the error shows that the message says
    // which file is bad. The trace tells the cases apart when one of the shared checks fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(std::string("models/") + c.name + ".gltf", c.text);
        engine::Assets assets(dir);
        std::string error;
        // A bad file gives an empty pointer and a message in the error string; nothing is expected
        // to be thrown.
        EXPECT_FALSE(assets.mesh(std::string("models/") + c.name, &error));
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Two different failures with their own messages: a model that loads but lacks the node, and a
// name with no file behind it.
TEST_F(GltfModelTest, AMissingNodeOrModelIsNamed) {
    write("models/tri.gltf", triangleModel());
    engine::Assets assets(dir);
    std::string error;
    EXPECT_FALSE(assets.mesh("models/tri#tail", &error));
    EXPECT_NE(error.find("model \"models/tri\" has no node \"tail\""), std::string::npos) << error;
    EXPECT_FALSE(assets.mesh("models/none", &error));
    EXPECT_NE(error.find("no mesh \"models/none\""), std::string::npos) << error;
    // The directory holds only the triangle model, so "box" can't have come from a file.
    EXPECT_TRUE(assets.mesh("box")) << "primitives still come first for their names";
}

// The game's own models: the robot's joints are the animation's, the city samples the atlas.
TEST(GameModels, JointsAndTexturesAreThere) {
    // Reads the real content directory, so a renamed node or texture in the models makes this test
    // fail.
    engine::Assets assets(BAYGUARD_CONTENT_DIR);
    std::string error;
    const engine::GltfModel* robot = assets.model("models/robot", &error);
    ASSERT_TRUE(robot) << error;
    // Each joint needs a mesh of its own, so that it can be drawn and turned separately.
    for (const char* joint : {"body", "head", "leftArm", "rightArm", "leftLeg", "rightLeg"}) {
        SCOPED_TRACE(joint);
        EXPECT_TRUE(assets.mesh(std::string("models/robot#") + joint, &error)) << error;
    }
    // Looked up by name, since the test relies on no particular node order. The iterator is
    // checked against the end before it is read.
    auto it = std::find_if(robot->nodes.begin(), robot->nodes.end(), [](auto& n) { return n.name == "head"; });
    ASSERT_NE(it, robot->nodes.end());
    EXPECT_EQ(it->parent, "body");
    auto block = assets.mesh("models/buildings#oldtown_12", &error);
    ASSERT_TRUE(block) << error;
    ASSERT_TRUE(block->texture);
    EXPECT_EQ(block->texture->name, "models/city_atlas");
    EXPECT_FLOAT_EQ(block->boundsMin.y, -1) << "blocks stand from one unit below the water line";
    EXPECT_GT(block->boundsMax.y, 11) << "the walls reach 12 units up, the roof above them";
}

}  // namespace
