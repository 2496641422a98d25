// The UI drawn over a scene offscreen: text inside its widget's rectangle, canvas-group
// opacity (a hidden group draws nothing), image fills, a disabled button's tint, and the
// minimap's picture of the scenery under its icons.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/services/minimap.h"
#include "engine/render/gl/offscreen_renderer.h"
#include "engine/render/render_world.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "render_fixture.h"

namespace {

// Exactly half the canvases' 1280 by 720 reference size, so a widget's reference units halve on
// screen: a 300-unit map is 150 pixels wide. The pixel thresholds in the tests below rest on this.
constexpr int kWidth = 640, kHeight = 360;

struct Counts {
    int inside = 0, outside = 0;
};

// Scenes here are black wherever no widget is drawn, so a lit pixel can be put down to the UI.
// Each test builds a scene, draws it, and compares the picture with the rectangle the UI system
// reports for a widget.
class UiPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // The static runs the registration once per process, however many tests set up. It has to
        // come before any scene is built, because the loader looks component types up by name.
        static bool registered = [] {
            engine::registerUiTypes();
            return true;
        }();
        (void)registered;
        std::string error;
        // Set before the renderer exists, so that the setting is in the environment by the time
        // Mesa starts compiling shaders.
        render_test::noShaderCacheWrites();
        offscreen_ = engine::OffscreenRenderer::create(kWidth, kHeight, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests use offscreen_
        // without checking it.
        ASSERT_NE(offscreen_, nullptr) << "offscreen rendering must work on this machine: " << error;
    }
    // A black screen (a solid camera) with the canvas children `widgets` on top.
    std::unique_ptr<engine::Engine> scene(const std::string& widgets) {
        // `widgets` is spliced in as the value of "children", so it must be a whole JSON array,
        // brackets included. The closing text then ends the Canvas object and the list of objects.
        auto e = render_test::engineWith(R"([
          { "name": "Camera", "tag": "MainCamera",
            "components": [ { "type": "Camera", "clearFlags": "SolidColor", "clearColor": [0, 0, 0] } ] },
          { "name": "Canvas", "components": [ { "type": "Canvas", "referenceSize": [1280, 720] } ],
            "children": )" + widgets + "}]");
        // The UI layout and the render world each keep a screen size, and both need the picture's.
        // It is set here rather than at the first draw because some tests ask for a widget's
        // rectangle before drawing anything.
        engine::UiSystem::of(*e).setScreenSize({kWidth, kHeight});
        engine::RenderWorld::of(*e).setScreenSize(kWidth, kHeight);
        return e;
    }
    // The engine frame comes before the render so that whatever a test has just changed (a text,
    // an opacity, a target's position) is in the picture returned. One call is one frame: a change
    // must show at once to pass.
    engine::RgbaImage draw(engine::Engine& e) {
        e.frame(1.0 / 60);
        offscreen_->render(e);
        return offscreen_->pixels();
    }
    // Pixels matching `pred` inside and outside the widget at `path`.
    template <class Pred>
    Counts count(engine::Engine& e, const engine::RgbaImage& img, const char* path, Pred pred) {
        auto rect = engine::UiSystem::of(e).screenRect(*e.find(path));
        // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions that
        // return void.
        EXPECT_TRUE(rect.has_value()) << path;
        Counts c;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Red is in the top byte, then green, then blue; the lowest byte is left out of
                // the test.
                std::uint32_t p = img.pixel(x, y);
                if (!pred(p >> 24, (p >> 16) & 255, (p >> 8) & 255)) continue;
                // A pixel belongs to the widget when its centre does, hence the half: pixel 100 is
                // tested at 100.5. Image rows and UI rectangles both count upwards from the
                // bottom, so y needs no flip.
                bool in = rect->contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                ++(in ? c.inside : c.outside);
            }
        return c;
    }
    std::unique_ptr<engine::OffscreenRenderer> offscreen_;
};

// Strict enough to leave out blended pixels: a glyph edge half covering black comes to about 128,
// and so does red at half opacity, which fails `red` too.
auto white = [](unsigned r, unsigned g, unsigned b) { return r > 200 && g > 200 && b > 200; };
auto red = [](unsigned r, unsigned g, unsigned b) { return r > 150 && g < 40 && b < 40; };

// The label is 350 by 80 pixels on screen, 28000 in all, so the 1500 asked for is about a
// twentieth of it: enough to prove there are glyphs without depending on their exact shapes.
TEST_F(UiPixels, TextIsDrawnInsideItsWidget) {
    auto e = scene(R"([
      { "name": "Label", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                   "pos": [200, 300], "size": [700, 160] },
        "components": [ { "type": "Text", "text": "Rescue <b>now</b>", "fontSize": 96, "color": [1, 1, 1],
                          "align": "center" } ] }
    ])");
    engine::RgbaImage img = draw(*e);
    Counts c = count(*e, img, "/Canvas/Label", white);
    EXPECT_GT(c.inside, 1500) << "glyphs cover part of the rectangle";
    EXPECT_EQ(c.outside, 0) << "nothing of the text falls outside its rectangle";

    // Clearing the text clears the pixels.
    e->find("/Canvas/Label")->getComponent<engine::Text>()->text = "";
    EXPECT_EQ(count(*e, draw(*e), "/Canvas/Label", white).inside, 0);
}

TEST_F(UiPixels, PanelsAndTheirCaptionsShareOneDraw) {
    // Four plain panels, each with a caption over it: text alternating with untextured
    // quads. Drawn in order in one call, each caption still shows on its own panel.
    std::string widgets = "[";
    // Panels start every 300 units and are 260 wide, so they never overlap and the last ends at
    // 1200, within the canvas's 1280.
    for (int i = 0; i < 4; ++i) {
        widgets += std::string(i ? "," : "") + R"({ "name": "Panel)" + std::to_string(i) +
                   R"(", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "pos": [)" +
                   std::to_string(40 + i * 300) + R"(, 200], "size": [260, 200] },
          "components": [ { "type": "Image", "color": [1, 0, 0] } ],
          "children": [ { "name": "Caption", "rect": { "size": [260, 200] },
                          "components": [ { "type": "Text", "text": "GO", "fontSize": 80, "color": [1, 1, 1],
                                            "align": "center" } ] } ] })";
    }
    auto e = scene(widgets + "]");
    engine::RgbaImage img = draw(*e);
    // The scene has no meshes, so the frame's whole count belongs to the UI. A batch broken at
    // each switch between text and plain quads would raise it.
    EXPECT_EQ(engine::RenderWorld::of(*e).lastFrame.drawCalls, 1);
    for (int i = 0; i < 4; ++i) {
        const std::string panel = "/Canvas/Panel" + std::to_string(i);
        EXPECT_GT(count(*e, img, (panel + "/Caption").c_str(), white).inside, 300) << panel << ": its caption";
        // A panel is 130 by 100 pixels, 13000 in all, which leaves up to 3000 for the caption's
        // glyphs and their blended edges.
        EXPECT_GT(count(*e, img, panel.c_str(), red).inside, 10000) << panel << ": red around the caption";
    }
}

TEST_F(UiPixels, CanvasGroupOpacityFadesAndHides) {
    auto e = scene(R"([
      { "name": "Panel", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                   "pos": [100, 100], "size": [400, 300] },
        "components": [ { "type": "CanvasGroup", "alpha": 1 }, { "type": "Image", "color": [1, 0, 0] } ],
        "children": [ { "name": "Caption", "rect": { "size": [400, 100] },
                        "components": [ { "type": "Text", "text": "HELLO", "fontSize": 60, "color": [1, 1, 1] } ] } ] }
    ])");
    Counts shown = count(*e, draw(*e), "/Canvas/Panel", red);
    EXPECT_GT(shown.inside, 10000);
    EXPECT_EQ(shown.outside, 0);

    auto* group = e->find("/Canvas/Panel")->getComponent<engine::CanvasGroup>();
    group->alpha = 0.5f;
    engine::RgbaImage half = draw(*e);
    auto rect = engine::UiSystem::of(*e).screenRect(*e->find("/Canvas/Panel"));
    // Three pixels in from the rectangle's lower left corner, clear of any rounding at its edge.
    std::uint32_t p = half.pixel(static_cast<int>(rect->x) + 3, static_cast<int>(rect->y) + 3);
    // Full red at half opacity over black is 255 * 0.5 = 127.5; the tolerance takes in rounding
    // either way.
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 3) << "half-transparent red over black";

    group->alpha = 0;
    engine::RgbaImage hidden = draw(*e);
    int lit = 0;
    // Steps through four bytes a pixel and leaves out the fourth, alpha, which says nothing about
    // what is visible. The background is black, so a sum of zero means that no widget left a trace
    // anywhere in the picture.
    for (std::size_t i = 0; i < hidden.rgba.size(); i += 4) lit += hidden.rgba[i] + hidden.rgba[i + 1] + hidden.rgba[i + 2];
    EXPECT_EQ(lit, 0) << "a hidden canvas group draws nothing, its children included";
}

TEST_F(UiPixels, AMinimapFadesWithTheCanvasGroupAboveIt) {
    engine::registerServiceTypes();
    auto e = scene(R"([
      { "name": "Map", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                 "pos": [100, 100], "size": [300, 300] },
        "components": [ { "type": "CanvasGroup", "alpha": 1 }, { "type": "MinimapView", "target": "/Camera" } ] }
    ])");
    auto lit = [](const engine::RgbaImage& img) {
        long sum = 0;
        for (std::size_t i = 0; i < img.rgba.size(); i += 4) sum += img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2];
        return sum;
    };
    // Checked first so that the zero below is known to come from the opacity and not from a map
    // that never drew.
    EXPECT_GT(lit(draw(*e)), 0) << "the map and its centre mark";
    e->find("/Canvas/Map")->getComponent<engine::CanvasGroup>()->alpha = 0;
    EXPECT_EQ(lit(draw(*e)), 0) << "a hidden group hides its minimap too";
}

// A green block of land 20 units across, 30 units east and 10 north of the map's target, seen by a
// 300-unit view of range 60 (so 0.8 world units a pixel at this screen size).
std::unique_ptr<engine::Engine> landScene(bool turning) {
    // Callers register the service types first, as the scene names a MinimapView. The first
    // literal is made a std::string because two plain literals cannot be joined with +.
    auto e = render_test::engineWith(std::string(R"([
      { "name": "Camera", "tag": "MainCamera", "position": [0, 40, -60], "rotation": [30, 0, 0],
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "clearColor": [0, 0, 0] } ] },
      { "name": "Land", "position": [30, 0, 10], "scale": [20, 2, 20],
        "components": [ { "type": "MeshRenderer", "mesh": "box", "material": { "color": [0.1, 0.8, 0.1] } } ] },
      { "name": "Target", "position": [0, 0, 0] },
      { "name": "Canvas", "components": [ { "type": "Canvas", "referenceSize": [1280, 720] } ],
        "children": [ { "name": "Map", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                 "pos": [100, 100], "size": [300, 300] },
                        "components": [ { "type": "MinimapView", "target": "/Target", "size": 300, "range": 60,
                                          "rotateWithTarget": )") + (turning ? "true" : "false") + R"( } ] } ] }
    ])");
    engine::UiSystem::of(*e).setScreenSize({kWidth, kHeight});
    engine::RenderWorld::of(*e).setScreenSize(kWidth, kHeight);
    return e;
}

TEST_F(UiPixels, AMinimapShowsTheLandAndWaterAroundItsTarget) {
    engine::registerServiceTypes();
    auto green = [](std::uint32_t p) {
        unsigned r = p >> 24, g = (p >> 16) & 255, b = (p >> 8) & 255;
        return g > r + 40 && g > b + 40;
    };
    auto water = [](std::uint32_t p) {
        unsigned r = p >> 24, g = (p >> 16) & 255, b = (p >> 8) & 255;
        return b > r + 40 && b > g;
    };
    auto e = landScene(false);
    // Taken once and used for every picture below, the turning map's too: both scenes lay the map
    // out alike on the same screen size.
    auto rect = engine::UiSystem::of(*e).screenRect(*e->find("/Canvas/Map"));
    ASSERT_TRUE(rect.has_value());
    const float perPixel = 60 / (rect->w * 0.5f);
    // Turns an offset in world units from the target into a pixel: east is right and north is up.
    // The map's centre is at pixel (125, 125), so 30 east and 5 north is 37.5 right and 6.25 up,
    // pixel (162, 131).
    auto at = [&](const engine::RgbaImage& img, float worldDx, float worldDz) {
        return img.pixel(static_cast<int>(rect->center().x + worldDx / perPixel),
                         static_cast<int>(rect->center().y + worldDz / perPixel));
    };
    engine::RgbaImage img = draw(*e);
    // The block spans 20 to 40 east and 0 to 20 north of the target. The two land points fall
    // inside it, the two water points 5 units outside, and the last point 50 units west of its
    // edge.
    EXPECT_TRUE(green(at(img, 30, 5))) << "the land east of the target";
    EXPECT_TRUE(green(at(img, 30, 17))) << "north part of the block";
    EXPECT_TRUE(water(at(img, 30, -5))) << "open water just south of the block";
    EXPECT_TRUE(water(at(img, 15, 10))) << "open water just west of it";
    EXPECT_FALSE(green(at(img, -30, 0)) || water(at(img, -30, 0))) << "beyond the scenery: the map's plain ground";

    // The picture moves under the view as its target does: standing on the block, the
    // land is all around the centre and the water beside it is seen 15 units further west.
    e->find("/Target")->transform.setPosition({30, 0, 10});
    // Offsets now count from the block's centre, so land reaches 10 units each way: 6 is on it and
    // 15 is 5 units out in the water.
    img = draw(*e);
    EXPECT_TRUE(green(at(img, 6, 0)));
    EXPECT_TRUE(green(at(img, -6, -6)));
    EXPECT_TRUE(water(at(img, -15, 0)));
    EXPECT_TRUE(water(at(img, 0, 15)));

    // A map that turns with its target shows no picture: only its plain ground.
    auto turning = landScene(true);
    img = draw(*turning);
    // The same two points that showed land and water on the map that does not turn.
    EXPECT_FALSE(green(at(img, 30, 5)));
    EXPECT_FALSE(water(at(img, 15, 10)));
}

TEST_F(UiPixels, FillAmountShowsPartOfAnImage) {
    auto e = scene(R"([
      { "name": "Bar", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                 "pos": [0, 0], "size": [800, 100] },
        "components": [ { "type": "Image", "color": [1, 0, 0], "fill": "horizontal", "fillAmount": 0.25 } ] }
    ])");
    // The bar is 400 pixels wide, so a quarter fill ends at pixel 100. The fractions 0.24 and 0.26
    // sample pixels 96 and 104, close on either side of that end.
    engine::RgbaImage img = draw(*e);
    auto rect = engine::UiSystem::of(*e).screenRect(*e->find("/Canvas/Bar"));
    int y = static_cast<int>(rect->y + rect->h / 2);
    auto redAt = [&](float fraction) {
        std::uint32_t p = img.pixel(static_cast<int>(rect->x + rect->w * fraction), y);
        return red(p >> 24, (p >> 16) & 255, (p >> 8) & 255);
    };
    EXPECT_TRUE(redAt(0.1f));
    EXPECT_TRUE(redAt(0.24f));
    EXPECT_FALSE(redAt(0.26f));
    EXPECT_FALSE(redAt(0.9f));
}

TEST_F(UiPixels, ADisabledButtonIsDrawnDimmed) {
    auto e = scene(R"([
      { "name": "Play", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                  "pos": [0, 0], "size": [400, 200] },
        "components": [ { "type": "Image", "color": [1, 1, 1] }, { "type": "Button" } ] }
    ])");
    auto rect = engine::UiSystem::of(*e).screenRect(*e->find("/Canvas/Play"));
    auto centre = [&](const engine::RgbaImage& img) {
        return static_cast<int>(img.pixel(static_cast<int>(rect->center().x), static_cast<int>(rect->center().y)) >> 24);
    };
    EXPECT_EQ(centre(draw(*e)), 255);
    e->find("/Canvas/Play")->getComponent<engine::Button>()->SetInteractable(false);
    int dimmed = centre(draw(*e));
    // Half opacity alone would bring white down to about 128 over black. The lower bound makes
    // sure the button is dimmed and not gone.
    EXPECT_LT(dimmed, 130) << "disabled: tinted grey and half transparent";
    EXPECT_GT(dimmed, 60);
}

}  // namespace
