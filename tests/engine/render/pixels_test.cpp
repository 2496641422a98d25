// Small scenes drawn offscreen (EGL, Mesa's software rasteriser) and checked pixel by
// pixel. A machine that cannot render offscreen fails these tests: it never skips them.
#include <gtest/gtest.h>

#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl/offscreen_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/store/store.h"
#include "render_fixture.h"

namespace {

using engine::Color;
using engine::Vec3;

constexpr int kWidth = 320, kHeight = 180;

struct Rgb {
    int r, g, b;
};

Rgb rgbAt(const engine::RgbaImage& img, int x, int y) {
    std::uint32_t p = img.pixel(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)};
}

bool isReddish(Rgb c) { return c.r > 120 && c.g < 60 && c.b < 60; }
bool isGreenish(Rgb c) { return c.g > 120 && c.r < 60 && c.b < 60; }

std::string describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class Pixels : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        render_test::noShaderCacheWrites();
        offscreen_ = engine::OffscreenRenderer::create(kWidth, kHeight, error);
        ASSERT_NE(offscreen_, nullptr) << "offscreen rendering must work on this machine: " << error;
    }
    // The scene, with the render world told the size of the picture before any drawing,
    // as the runners do.
    static std::unique_ptr<engine::Engine> scene(const std::string& objects) {
        auto e = render_test::engineWith(objects);
        engine::RenderWorld::of(*e).setScreenSize(kWidth, kHeight);
        return e;
    }
    engine::RgbaImage draw(engine::Engine& e, int frames = 1) {
        engine::RgbaImage img;
        for (int i = 0; i < frames; ++i) {
            e.frame(1.0 / 60);
            offscreen_->render(e);
        }
        return offscreen_->pixels();
    }
    // The pixel under a world point, as the camera maths puts it.
    static std::pair<int, int> pixelOf(engine::Engine& e, Vec3 world) {
        Vec3 s = engine::Camera::main(e)->worldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    std::unique_ptr<engine::OffscreenRenderer> offscreen_;
};

// A red box in front of a camera that looks along +z, with sky above it.
constexpr const char* kBoxScene = R"([
  { "name": "Camera", "tag": "MainCamera", "position": [0, 1, -8],
    "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
  { "name": "Sun", "rotation": [50, 20, 0], "components": [ { "type": "Light" } ] },
  { "name": "Box", "position": [0, 1, 0], "scale": [2, 2, 2],
    "components": [ { "type": "MeshRenderer", "mesh": "box",
                      "material": { "color": [1, 1, 1], "texture": { "color": [1, 0, 0] } } } ] }
])";

TEST_F(Pixels, ARedBoxWhereTheCameraSeesItAndSkyAbove) {
    auto e = scene(kBoxScene);
    engine::RgbaImage img = draw(*e);
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    auto [x, y] = pixelOf(*e, {0, 1, -1});  // the middle of the face towards the camera
    EXPECT_TRUE(isReddish(rgbAt(img, x, y))) << describe(rgbAt(img, x, y));
    // Top of the picture: sky blue, brighter towards the horizon.
    Rgb top = rgbAt(img, kWidth / 2, kHeight - 2);
    EXPECT_GT(top.b, 180) << describe(top);
    EXPECT_GT(top.b, top.r + 40) << describe(top);
    Rgb lower = rgbAt(img, 4, kHeight / 2 + 4);
    EXPECT_GT(lower.r + lower.g, top.r + top.g) << "the horizon is paler than the zenith";
    EXPECT_FALSE(isReddish(rgbAt(img, 4, y))) << "the box stops where its sides are";
}

TEST_F(Pixels, ASolidClearColourFillsWhatNothingCovers) {
    auto e = scene(R"([
      { "name": "Camera", "tag": "MainCamera",
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "clearColor": [0.2, 0.4, 0.6] } ] }
    ])");
    Rgb c = rgbAt(draw(*e), 10, 10);
    EXPECT_NEAR(c.r, 51, 1);
    EXPECT_NEAR(c.g, 102, 1);
    EXPECT_NEAR(c.b, 153, 1);
}

TEST_F(Pixels, WorldToScreenLandsOnThePixelOfThatPoint) {
    auto e = scene(R"([
      { "name": "Camera", "tag": "MainCamera", "position": [2, 6, -9], "rotation": [28, -12, 0],
        "components": [ { "type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor", "clearColor": [0, 0, 0] } ] },
      { "name": "Marker", "position": [-3, 1.5, 6], "scale": [0.4, 0.4, 0.4],
        "components": [ { "type": "MeshRenderer", "mesh": "sphere", "material": { "color": [0, 1, 0] } } ] }
    ])");
    engine::RgbaImage img = draw(*e);
    auto [x, y] = pixelOf(*e, {-3, 1.5f, 6});
    ASSERT_GT(x, 10);
    ASSERT_LT(x, kWidth - 10);
    EXPECT_TRUE(isGreenish(rgbAt(img, x, y))) << "at " << x << "," << y << ": " << describe(rgbAt(img, x, y));
    for (auto [dx, dy] : {std::pair{12, 0}, {-12, 0}, {0, 12}, {0, -12}})
        EXPECT_EQ(rgbAt(img, x + dx, y + dy).g, 0) << "the marker is small: nothing green at " << dx << "," << dy;
}

TEST_F(Pixels, ASkinTextureSwapChangesTheDrawnColour) {
    auto e = scene(kBoxScene);
    auto [x, y] = pixelOf(*e, {0, 1, -1});
    ASSERT_TRUE(isReddish(rgbAt(draw(*e, 5), x, y)));  // long enough for the box to be merged
    auto* box = e->find("/Box")->getComponent<engine::MeshRenderer>();
    box->material->setMainTexture(engine::Texture::solid({0, 1, 0, 1}));
    Rgb after = rgbAt(draw(*e), x, y);
    EXPECT_TRUE(isGreenish(after)) << describe(after);
    box->material->setColor({0, 0, 0, 1});
    Rgb black = rgbAt(draw(*e), x, y);
    EXPECT_LT(black.r + black.g + black.b, 30) << describe(black);
}

TEST_F(Pixels, ADisabledRendererDrawsNothing) {
    auto e = scene(kBoxScene);
    auto [x, y] = pixelOf(*e, {0, 1, -1});
    ASSERT_TRUE(isReddish(rgbAt(draw(*e, 5), x, y)));
    auto* box = e->find("/Box")->getComponent<engine::MeshRenderer>();
    box->setEnabled(false);
    EXPECT_FALSE(isReddish(rgbAt(draw(*e), x, y)));
    box->setEnabled(true);
    EXPECT_TRUE(isReddish(rgbAt(draw(*e), x, y)));
    e->find("/Box")->setActive(false);
    EXPECT_FALSE(isReddish(rgbAt(draw(*e), x, y)));
}

TEST_F(Pixels, StillBoxesAreMergedAndAMovedOneIsDrawnWhereItWent) {
    std::string objects = R"([
      { "name": "Camera", "tag": "MainCamera", "position": [0, 30, -30], "rotation": [45, 0, 0],
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "clearColor": [0, 0, 0] } ] })";
    for (int i = 0; i < 100; ++i)
        objects += R"(, { "name": "B)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 10 * 3 - 14) +
                   ", 0, " + std::to_string(i / 10 * 3 - 14) +
                   R"(], "components": [ { "type": "MeshRenderer", "mesh": "box", "material": { "color": [0, 0, 1] } } ] })";
    objects += R"(, { "name": "Mover", "position": [0, 0, 0],
        "components": [ { "type": "MeshRenderer", "mesh": "box", "material": { "color": [1, 0, 0] } } ] } ])";
    auto e = scene(objects);
    draw(*e, 5);
    const auto& stats = engine::RenderWorld::of(*e).lastFrame;
    EXPECT_EQ(stats.dynamicRenderers, 0);
    EXPECT_LE(stats.drawCalls, 6) << "101 still boxes in one colour each: a few merged groups, shadows included";

    // Code moves one box: it leaves its group and is drawn at its new place (the loose GPU
    // copy of the box mesh went once every box was merged: it is uploaded again).
    e->find("/Mover")->transform.setPosition({13, 0, 13});
    engine::RgbaImage img = draw(*e);
    auto [x, y] = pixelOf(*e, {13, 0.5f, 13});
    EXPECT_TRUE(isReddish(rgbAt(img, x, y))) << describe(rgbAt(img, x, y));
    auto [ox, oy] = pixelOf(*e, {0, 0.5f, 0});
    EXPECT_FALSE(isReddish(rgbAt(img, ox, oy))) << "nothing is left where it was";
    EXPECT_EQ(engine::RenderWorld::of(*e).lastFrame.dynamicRenderers, 1);
}

TEST_F(Pixels, DestroyedRenderersLeaveTheirGroup) {
    auto e = scene(kBoxScene);
    auto [x, y] = pixelOf(*e, {0, 1, -1});
    ASSERT_TRUE(isReddish(rgbAt(draw(*e, 5), x, y)));
    e->destroy(*e->find("/Box"));
    EXPECT_FALSE(isReddish(rgbAt(draw(*e, 2), x, y)));
}

TEST_F(Pixels, MovingRenderersOutOfViewCostNoDrawCall) {
    std::string objects = R"([
      { "name": "Camera", "tag": "MainCamera", "position": [0, 1, 0],
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "clearColor": [0, 0, 0] } ] })";
    for (int i = 0; i < 20; ++i)
        objects += R"(, { "name": "M)" + std::to_string(i) + R"(", "tag": "Mover", "position": [)" +
                   std::to_string(i - 10) + (i < 10 ? ", 1, 8]" : ", 1, -8]") +
                   R"(, "components": [ { "type": "MeshRenderer", "mesh": "box", "castShadows": false,
                                         "material": { "color": [1, 0, 0] } } ] })";
    auto e = scene(objects + "]");
    auto movers = e->findAllWithTag("Mover");
    auto& stats = engine::RenderWorld::of(*e).lastFrame;
    for (int f = 0; f < 4; ++f) {
        for (auto* m : movers) m->transform.translate({0, 0.01f, 0});
        draw(*e);
    }
    EXPECT_EQ(stats.dynamicRenderers, 20);
    // Ten boxes ahead of the camera (some beyond the picture's sides), ten behind it.
    EXPECT_GT(stats.drawCalls, 1);
    EXPECT_LE(stats.drawCalls, 11) << "what lies behind the camera is not drawn";
}

TEST_F(Pixels, TheDebugOverlayAndTheErrorScreenShowText) {
    auto e = scene(R"([
      { "name": "Camera", "tag": "MainCamera",
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "clearColor": [0, 0, 0] } ] }
    ])");
    auto litInTopLeft = [](const engine::RgbaImage& img) {
        int lit = 0;
        for (int y = kHeight - 70; y < kHeight; ++y)
            for (int x = 0; x < kWidth / 2; ++x) lit += (img.pixel(x, y) >> 24) > 100;
        return lit;
    };
    EXPECT_EQ(litInTopLeft(draw(*e)), 0);
    engine::RenderWorld::of(*e).setOverlayShown(true);
    engine::RenderWorld::of(*e).frameFigures = {60, 16.7, 1, 0.5, 4};
    EXPECT_GT(litInTopLeft(draw(*e)), 200) << "frame figures in the top left";

    offscreen_->renderMessage("The scene cannot be loaded", "level.json: /objects/0: no object at path \"/Spawn\"");
    engine::RgbaImage msg = offscreen_->pixels();
    int white = 0;
    for (std::size_t i = 0; i < msg.rgba.size(); i += 4) white += msg.rgba[i] > 200 && msg.rgba[i + 2] > 200;
    EXPECT_GT(white, 300) << "the message is written on the screen";
}

// The stored "graphicsQuality": high (1, the default) draws the sun's shadows, low (0)
// leaves them out, so the ground under a floating box is as bright as the ground beside it.
TEST_F(Pixels, LowGraphicsQualityDrawsNoShadows) {
    constexpr const char* kShadowScene = R"([
      { "name": "Camera", "tag": "MainCamera", "position": [0, 12, -6], "rotation": [60, 0, 0],
        "components": [ { "type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor" } ] },
      { "name": "Sun", "rotation": [90, 0, 0], "components": [ { "type": "Light" } ] },
      { "name": "Ground", "components": [ { "type": "MeshRenderer", "mesh": "plane", "material": { "color": [1, 1, 1] } } ] },
      { "name": "Box", "position": [0, 3, 0], "scale": [2, 0.5, 2],
        "components": [ { "type": "MeshRenderer", "mesh": "box", "material": { "color": [0.2, 0.2, 0.9] } } ] }
    ])";
    struct Case {
        int quality;
        bool shadowed;
    };
    for (Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.quality);
        SetUp();  // a fresh renderer reads the setting on its first frame
        auto e = scene(kShadowScene);
        e->store().setInt("graphicsQuality", c.quality);
        engine::RgbaImage img = draw(*e, 3);
        // Straight down from the box, and well off to its side; the camera looks past the
        // box's near edge at the ground below it.
        auto [ux, uy] = pixelOf(*e, {0, 0, -0.6f});
        auto [sx, sy] = pixelOf(*e, {3.5f, 0, -0.6f});
        Rgb under = rgbAt(img, ux, uy), side = rgbAt(img, sx, sy);
        if (c.shadowed) {
            EXPECT_LT(under.r + 60, side.r) << describe(under) << " vs " << describe(side);
        } else {
            EXPECT_NEAR(under.r, side.r, 12) << describe(under) << " vs " << describe(side);
        }
    }
}

}  // namespace

// Still spheres in a grid seen from straight above merge into one group, uploaded member
// by member. A group that fits 16-bit indices and one that needs 32 bits: every member,
// the last appended too, is drawn at its own place and nothing lands in the gaps.
TEST_F(Pixels, MergedGroupsOfEitherIndexSizeDrawEveryMemberInPlace) {
    const std::size_t sphereVertices = engine::primitiveMesh("sphere")->positions.size();
    struct Case {
        int side;  // spheres along each edge of the grid
        bool needsWideIndices;
    };
    for (Case c : {Case{8, false}, Case{24, true}}) {
        SCOPED_TRACE("grid of " + std::to_string(c.side) + " x " + std::to_string(c.side));
        const std::size_t total = sphereVertices * static_cast<std::size_t>(c.side * c.side);
        ASSERT_EQ(total > 65536, c.needsWideIndices) << total << " vertices: the case tests the other index size";
        const float step = 2, half = step * static_cast<float>(c.side - 1) / 2;
        auto row = [&](int i) { return i / c.side; };  // the sphere's row in the grid
        std::string objects = R"([
          { "name": "Camera", "tag": "MainCamera", "position": [0, 60, 0], "rotation": [90, 0, 0],
            "components": [ { "type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor",
                              "clearColor": [0, 0, 0] } ] })";
        for (int i = 0; i < c.side * c.side; ++i)
            objects += R"(, { "name": "S)" + std::to_string(i) + R"(", "position": [)" +
                       std::to_string(static_cast<float>(i % c.side) * step - half) + ", 0, " +
                       std::to_string(static_cast<float>(row(i)) * step - half) +
                       R"(], "components": [ { "type": "MeshRenderer", "mesh": "sphere", "castShadows": false,
                            "material": { "color": [0, 1, 0] } } ] })";
        objects += "]";
        auto e = scene(objects);
        engine::RgbaImage img = draw(*e, 5);
        EXPECT_EQ(engine::RenderWorld::of(*e).lastFrame.dynamicRenderers, 0);
        EXPECT_LE(engine::RenderWorld::of(*e).lastFrame.drawCalls, 3) << "the spheres are one merged group";
        for (int i : {0, c.side - 1, c.side * c.side / 2, c.side * c.side - c.side, c.side * c.side - 1}) {
            const float x = static_cast<float>(i % c.side) * step - half, z = static_cast<float>(row(i)) * step - half;
            auto [px, py] = pixelOf(*e, {x, 0.5f, z});
            EXPECT_TRUE(isGreenish(rgbAt(img, px, py))) << "sphere " << i << ": " << describe(rgbAt(img, px, py));
            auto [gx, gy] = pixelOf(*e, {x + step / 2, 0, z + step / 2});
            EXPECT_FALSE(isGreenish(rgbAt(img, gx, gy))) << "between spheres near " << i;
        }
    }
}
