// Texture, sprite and material names are paths under the content folder: a name that is
// absolute or climbs out never reaches a file elsewhere on the machine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"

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
