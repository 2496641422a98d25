// Asset fields of a scene file: a name, an inline definition or null, and one form of
// message for a value of the wrong kind, naming the file and the field.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/data_error.h"
#include "render_fixture.h"

namespace {

// Loads a scene of one object with one component and returns the error's text, or "loaded" when
// nothing was thrown. The fields are spliced in behind "type", so they must be bare key and value
// pairs with no comma at the end. An exception other than DataError is not caught here and fails
// the test.
std::string loadError(const std::string& fields) {
    try {
        render_test::engineWith(R"([{ "name": "Box", "components": [ { "type": "MeshRenderer", )" + fields + "} ] }]");
    } catch (const engine::DataError& e) {
        return e.what();
    }
    return "loaded";
}

TEST(AssetFields, WrongKindsAreRefusedInOneForm) {
    const std::string at = "fixture: /objects/0/components/0/";
    // A mesh has no inline form, so an object is refused there, while a material takes one. Errors
    // inside an inline material extend the path, as in material/texture.
    const std::pair<std::string, std::string> cases[] = {
        {R"("mesh": 3)", at + "mesh: expected a mesh name like \"box\", got an integer"},
        {R"("mesh": {"color": [1, 0, 0]})", at + "mesh: expected a mesh name like \"box\", got an object"},
        {R"("mesh": "box", "material": true)",
         at + "material: expected a material name like \"mat/robot\" or an inline material like "
              "{\"color\": ..., \"texture\": ...}, got a boolean"},
        {R"("mesh": "box", "material": {"texture": [1]})",
         at + "material/texture: expected a texture name like \"tex/robot_blue\" or an inline texture like "
              "{\"color\": ..., \"size\": [w, h]}, got an array"},
        {R"("mesh": "box", "material": {"shine": 1})", at + "material/shine: unknown key \"shine\" of an inline asset"},
    };
    for (const auto& [fields, message] : cases) {
        SCOPED_TRACE(fields);
        EXPECT_EQ(loadError(fields), message);
    }
}

TEST(AssetFields, NamesInlineDefinitionsAndNullAllLoad) {
    EXPECT_EQ(loadError(R"("mesh": "box", "material": {"color": [1, 0, 0], "texture": {"size": [2, 2]}})"), "loaded");
    EXPECT_EQ(loadError(R"("mesh": null, "material": null)"), "loaded");
    // A well-formed name that leads to no asset is an error too. Only the start of the message,
    // checked by rfind at position 0, and the name in it are fixed; the wording between is free to
    // change.
    const std::string missing = loadError(R"("mesh": "box", "material": "mat/none")");
    EXPECT_EQ(missing.rfind("fixture: /objects/0/components/0/material: ", 0), 0u) << missing;
    EXPECT_NE(missing.find("mat/none"), std::string::npos) << missing;
}

}  // namespace
