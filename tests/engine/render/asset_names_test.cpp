// Texture, sprite and material names are paths under the content folder: a name that is
// absolute or climbs out never reaches a file elsewhere on the machine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/scene.h"

namespace {

namespace fs = std::filesystem;

TEST(AssetNames, StayInsideTheContentFolder) {
    const fs::path root = fs::temp_directory_path() / ("bg_asset_names_" + std::to_string(::getpid()));
    fs::create_directories(root / "content/tex");
    std::ofstream(root / "content/tex/red.json") << R"({"color": [1, 0, 0]})";
    std::ofstream(root / "outside.json") << R"({"color": [0, 1, 0]})";  // beside the content folder
    engine::Assets assets(root / "content");

    std::string error;
    ASSERT_TRUE(assets.texture("tex/red", &error)) << error;
    ASSERT_TRUE(assets.sprite("tex/red", &error)) << error;
    ASSERT_TRUE(assets.material("tex/red", &error)) << error;
    const std::string outside = (root / "outside").string();
    for (const std::string& name : {std::string("../outside"), std::string("tex/../../outside"), outside,
                                    std::string("tex\\..\\..\\outside"), std::string("")}) {
        for (int kind = 0; kind < 3; ++kind) {
            error.clear();
            const bool found = kind == 0   ? assets.texture(name, &error) != nullptr
                               : kind == 1 ? assets.sprite(name, &error) != nullptr
                                           : assets.material(name, &error) != nullptr;
            EXPECT_FALSE(found) << "kind " << kind << " reached \"" << name << "\"";
            EXPECT_NE(error.find("named by its path under the content folder"), std::string::npos) << error;
        }
    }
    fs::remove_all(root);
}

}  // namespace

// Once a scene is in, images read from files that nothing holds are let go (and read again
// when asked for); what a scene, a material or a sprite holds stays, and so does a
// texture the game made itself, which has no file to be read from again.
TEST(AssetLibrary, LetsGoOfImagesNoSceneHolds) {
    const fs::path root = fs::temp_directory_path() / ("bg_asset_release_" + std::to_string(::getpid()));
    fs::create_directories(root / "content/tex");
    for (const char* name : {"a", "b", "c", "d"})
        std::ofstream(root / "content/tex" / (std::string(name) + ".json")) << R"({"color": [1, 0, 0]})";
    std::ofstream(root / "content/tex/mat.json") << R"({"color": [1, 1, 1], "texture": "tex/d"})";
    engine::Assets assets(root / "content");
    engine::EngineConfig config;
    config.logToStderr = false;
    engine::Engine engine(config);
    engine::Scene scene(engine, "Next");

    std::weak_ptr<engine::Texture> dropped = assets.texture("tex/a");
    std::weak_ptr<engine::Sprite> droppedSprite = assets.sprite("tex/b");
    const std::shared_ptr<engine::Sprite> held = assets.sprite("tex/c");
    const engine::Texture* heldTexture = held->texture.get();
    const std::shared_ptr<engine::Material> material = assets.material("tex/mat");
    auto made = std::make_shared<engine::Texture>();
    std::weak_ptr<engine::Texture> madeWeak = made;
    assets.addTexture("gen/made", std::move(made));
    ASSERT_FALSE(dropped.expired());
    ASSERT_FALSE(droppedSprite.expired());

    assets.sceneLoaded(scene);
    EXPECT_TRUE(dropped.expired()) << "an image nothing holds";
    EXPECT_TRUE(droppedSprite.expired()) << "a sprite nothing holds, with its image";
    EXPECT_EQ(assets.sprite("tex/c").get(), held.get());
    EXPECT_EQ(assets.texture("tex/c").get(), heldTexture) << "a held sprite's image";
    ASSERT_TRUE(material->mainTexture);
    EXPECT_EQ(assets.texture("tex/d").get(), material->mainTexture.get()) << "a material's image";
    EXPECT_FALSE(madeWeak.expired()) << "a texture the game made";
    EXPECT_NE(assets.texture("tex/a"), nullptr) << "read again when asked for";
    fs::remove_all(root);
}
