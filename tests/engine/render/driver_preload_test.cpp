// The GL driver preload that runs while the window opens: drawing works after it, and a
// display that offscreen drawing has open stays open.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include "engine/render/gl/driver_preload.h"
#include "engine/render/gl/offscreen_renderer.h"
#include "engine/render/render_world.h"
#include "render_fixture.h"

namespace {

// The camera and the box share x = 0 and y = 1, so the box covers the middle pixel. The material
// colour is white and the red comes from the texture alone, so a red pixel also shows that
// texturing works.
constexpr const char* kBoxScene = R"([
  { "name": "Camera", "tag": "MainCamera", "position": [0, 1, -8],
    "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
  { "name": "Box", "position": [0, 1, 0], "scale": [2, 2, 2],
    "components": [ { "type": "MeshRenderer", "mesh": "box",
                      "material": { "color": [1, 1, 1], "texture": { "color": [1, 0, 0] } } } ] }
])";

// Each call builds a fresh engine and scene on the same offscreen context. The screen size is set
// first so that the camera's aspect matches the target.
engine::RgbaImage drawBox(engine::OffscreenRenderer& offscreen) {
    auto e = render_test::engineWith(kBoxScene);
    engine::RenderWorld::of(*e).setScreenSize(offscreen.width(), offscreen.height());
    e->frame(1.0 / 60);
    offscreen.render(*e);
    return offscreen.pixels();
}

// Pixels are packed with red in the top byte, then green, then blue. The bounds are loose because
// shading may darken the red.
bool reddish(const engine::RgbaImage& img, int x, int y) {
    const std::uint32_t p = img.pixel(x, y);
    return (p >> 24) > 120 && ((p >> 16) & 255) < 60 && ((p >> 8) & 255) < 60;
}

// Each preload sits in its own block, so it is destroyed before the next step begins.
TEST(DriverPreload, OffscreenDrawingWorksAfterTwoPreloads) {
    render_test::noShaderCacheWrites();
    { engine::gl::DriverPreload preload; }
    { engine::gl::DriverPreload preload; }  // finds the driver up already
    std::string error;
    auto offscreen = engine::OffscreenRenderer::create(64, 36, error);
    ASSERT_NE(offscreen, nullptr) << "offscreen rendering after a preload: " << error;
    const engine::RgbaImage img = drawBox(*offscreen);
    EXPECT_TRUE(reddish(img, 32, 18)) << "the red box in the middle of the picture, drawn after the preload";
}

TEST(DriverPreload, LeavesAnOpenOffscreenDisplayDrawing) {
    render_test::noShaderCacheWrites();
    std::string error;
    auto offscreen = engine::OffscreenRenderer::create(64, 36, error);
    ASSERT_NE(offscreen, nullptr) << error;
    const engine::RgbaImage before = drawBox(*offscreen);
    ASSERT_TRUE(reddish(before, 32, 18));
    // The display can be asked for here because creating and drawing offscreen left its context
    // current on this thread.
    EGLDisplay display = eglGetCurrentDisplay();
    ASSERT_NE(display, EGL_NO_DISPLAY);
    { engine::gl::DriverPreload preload; }
    // EGL returns null for this query once a display has been terminated, so a string means it is
    // still initialised.
    EXPECT_NE(eglQueryString(display, EGL_VENDOR), nullptr) << "the offscreen display is still open";
    const engine::RgbaImage after = drawBox(*offscreen);
    // Both pictures come from the same scene after one frame of the same length, so they can be
    // compared byte for byte.
    EXPECT_EQ(before.rgba, after.rgba) << "the offscreen context draws the same picture after the preload";
}

}  // namespace
