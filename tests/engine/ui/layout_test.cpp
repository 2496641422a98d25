// Rect layout, canvas scaling to the screen, the "rect" key's errors and the draw list.
#include <gtest/gtest.h>

#include "engine/core/data_error.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::Rect;
using engine::Vec2;

// Compares the four fields one by one with a tolerance of 1e-3, since layouts multiply float
// fractions. The `what` text goes into the failure message, so a failing table row can be told
// from its neighbours.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3) << what;
}

// The anchors mark out a box as fractions of the parent, `size` is added to that box's own size,
// and `pos` offsets the rect's pivot from the anchors. For the top-right row the anchor point is
// (500, 250), the pivot lands at (495, 245), and taking off the full 60 x 30 gives (435, 215).
TEST(RectLayout, AnchorsPivotPositionAndSize) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect expected;
    };
    // Neither at the origin nor square, so a layout that forgot the parent's corner or swapped the
    // axes would miss the expected numbers. It spans x 100..500 and y 50..250, with y counted from
    // the bottom.
    const Rect parent{100, 50, 400, 200};
    // With stretched anchors `size` is a difference from the parent and not a length: -20 and -40
    // turn 400 x 200 into 380 x 160, and the centred pivot shares the loss between both sides,
    // giving (110, 70). The bar mixes both kinds: it is stretched in x, so width 0 means the full
    // 400, but has a fixed height of 30 in y.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50}, {110, 70, 50, 50}},
        {"top-right, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {60, 30}, {435, 215, 60, 30}},
        {"stretched fully", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 70, 380, 160}},
        {"a bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 30}, {100, 60, 400, 30}},
    };
    for (const Case& c : cases) {
        engine::RectTransform r;
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.pos = c.pos;
        r.size = c.size;
        expectRect(r.layout(parent), c.expected, c.what);
        // And the position that puts the pivot where the layout put it.
        Rect laid = r.layout(parent);
        // The pivot is a fraction of the laid-out rect, in the same space as the parent. In the
        // top-right row it is 435 + 60 = 495 and 215 + 30 = 245, from which posForPoint has to
        // recover (-5, -5).
        Vec2 pivotPoint{laid.x + c.pivot.x * laid.w, laid.y + c.pivot.y * laid.h};
        Vec2 back = r.posForPoint(parent, pivotPoint);
        EXPECT_NEAR(back.x, c.pos.x, 1e-3) << c.what;
        EXPECT_NEAR(back.y, c.pos.y, 1e-3) << c.what;
    }
}

// On a 1280 x 720 canvas Panel loses 40 each way and covers (20, 20) to (1260, 700). Fire has its
// anchors and its pivot in the panel's bottom-right corner, so it ends at x 1260 and starts at
// 1160. Label has no rect on purpose.
const char* kHud = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -40] }, "children": [
      { "name": "Fire", "rect": { "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "pos": [0, 0], "size": [100, 50] },
        "components": [ { "type": "Image" } ] },
      { "name": "Label", "components": [ { "type": "Text", "text": "hi" } ] }
    ] }
  ] }
])";

// screenRect answers in pixels and canvasRect in canvas units. That is why Fire's numbers double
// on the larger screen while the label's expected rect is the same for both.
TEST(CanvasScaling, RectToPixelsAtTwoScreenSizes) {
    struct Case {
        Vec2 screen;
        Rect fire;
    };
    const Case cases[] = {
        {{1280, 720}, {1160, 20, 100, 50}},  // the reference size: canvas units are pixels
        {{2560, 1440}, {2320, 40, 200, 100}},  // twice the pixels each way: everything doubles
    };
    for (const Case& c : cases) {
        uitest::Rig rig(kHud, c.screen);
        auto r = rig.ui->screenRect(rig.at("/Canvas/Panel/Fire"));
        // An empty result ends the test here, before the next line dereferences it.
        ASSERT_TRUE(r);
        expectRect(*r, c.fire, std::to_string(c.screen.x));
        // A widget without a rect fills its parent.
        expectRect(*rig.ui->canvasRect(rig.at("/Canvas/Panel/Label")), {20, 20, 1240, 680}, "label");
    }
}

// The wide screen has a width ratio of 2560 / 1280 = 2 and a height ratio of 720 / 720 = 1, so the
// result shows which of them `match` picked: 0 takes the width, 1 the height.
TEST(CanvasScaling, MatchBlendsWidthAndHeight) {
    engine::Canvas c;  // reference 1280 x 720
    const Vec2 wide{2560, 720};
    c.match = 0;
    EXPECT_FLOAT_EQ(c.scaleFor(wide), 2);
    c.match = 1;
    EXPECT_FLOAT_EQ(c.scaleFor(wide), 1);
    // Halfway is the geometric mean, sqrt(2 * 1) = 1.414, and not the plain average of 1.5.
    c.match = 0.5f;
    EXPECT_NEAR(c.scaleFor(wide), std::sqrt(2.0f), 1e-5);
    // Both ratios are 1.5 here, so the blend has nothing to decide.
    EXPECT_NEAR(c.scaleFor({1920, 1080}), 1.5f, 1e-5);
    // The same screen asked again after the canvas changed: the new answer, not the last.
    c.referenceSize = {640, 360};
    // 1920 / 640 and 1080 / 360 are both 3. The next check uses the width alone: 2560 / 640 = 4.
    EXPECT_NEAR(c.scaleFor({1920, 1080}), 3.0f, 1e-5);
    c.match = 0;
    EXPECT_NEAR(c.scaleFor(wide), 4.0f, 1e-5);
    c.referenceSize = {0, 360};  // no reference: one pixel a unit
    EXPECT_FLOAT_EQ(c.scaleFor(wide), 1);
}

// The object has a rect of its own but no Canvas above it, so there is no scale or parent area to
// place it in, and the result is empty.
TEST(CanvasScaling, NotUnderACanvasHasNoRect) {
    uitest::Rig rig(R"([{ "name": "Loose", "rect": { "size": [10, 10] } }])");
    EXPECT_FALSE(rig.ui->screenRect(rig.at("/Loose")));
}

// Each bad rect has to stop the scene build with a DataError that gives the scene's label, the
// path to the offending key and the reason. Only part of the text is compared, so a message may
// say more than the table does.
TEST(RectKey, BadRectsNameWhereAndWhat) {
    // No Rig is made in this test, so the component types have to be registered by hand before a
    // scene is built.
    uitest::registerOnce();
    struct Case {
        const char* rect;
        const char* message;
    };
    // The crossed anchors are reported at anchorMax, though the fault lies in the pair. In the
    // last row the value is no object at all, so the path stops at the rect itself.
    const Case cases[] = {
        {R"({ "sise": [1, 2] })", "fixture: /objects/0/rect/sise: unknown rect key \"sise\""},
        {R"({ "pivot": [0.5, 2] })", "fixture: /objects/0/rect/pivot: pivot is a fraction of the parent"},
        {R"({ "pos": "left" })", "fixture: /objects/0/rect/pos: expected"},
        {R"({ "anchorMin": [1, 0], "anchorMax": [0, 1] })", "fixture: /objects/0/rect/anchorMax: anchorMax must not be left"},
        {R"([1, 2])", "fixture: /objects/0/rect: expected an object"},
    };
    for (const Case& c : cases) {
        engine::Engine e(uitest::Rig::config());
        // The rect is spliced in as raw JSON text, which lets a row supply an array where an
        // object belongs.
        auto doc = uitest::sceneOf(std::string(R"([{ "name": "W", "rect": )") + c.rect + "}]");
        try {
            (void)engine::buildScene(e, doc, "fixture");
            // Reached only when nothing was thrown; without it a rect that was wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "accepted " << c.rect;
        } catch (const engine::DataError& err) {
            EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
        }
    }
}

// The sprite's 64 x 32 has to become the laid-out size whatever the anchors are. Band is stretched
// over the canvas width of 1280, so being 64 wide takes a size.x of 64 - 1280 = -1216, with the
// anchors left as they were.
TEST(ImageSize, NativeSizeFromTheSprite) {
    uitest::Rig rig(R"([{ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Pic", "rect": { "size": [10, 10] },
          "components": [ { "type": "Image", "sprite": { "color": "#ff0000", "size": [64, 32] } } ] },
        { "name": "Band", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 0], "size": [0, 10] },
          "components": [ { "type": "Image", "sprite": { "color": "#00ff00", "size": [64, 32] } } ] } ] }])");
    rig.get<engine::Image>("/Canvas/Pic").setNativeSize();
    EXPECT_EQ(rig.ui->canvasRect(rig.at("/Canvas/Pic"))->size(), (Vec2{64, 32}));
    rig.get<engine::Image>("/Canvas/Band").setNativeSize();  // keeps stretching anchors
    EXPECT_EQ(rig.ui->canvasRect(rig.at("/Canvas/Band"))->size(), (Vec2{64, 32}));
    EXPECT_EQ(rig.get<engine::RectTransform>("/Canvas/Band").anchorMax, (Vec2{1, 0}));
}

// Hud draws nothing itself but passes its alpha down: Map gets 0.5 * 0.5 = 0.25 and Score 0.5.
// Hidden is inactive and Faded has a group alpha of 0, so neither may appear in the list.
TEST(DrawList, BackToFrontWithGroupAlphaMultiplied) {
    uitest::Rig rig(R"([{ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Hud", "components": [ { "type": "CanvasGroup", "alpha": 0.5 } ], "children": [
          { "name": "Map", "components": [ { "type": "CanvasGroup", "alpha": 0.5 }, { "type": "Image" } ] },
          { "name": "Hidden", "active": false, "components": [ { "type": "Image" } ] },
          { "name": "Score", "components": [ { "type": "Text", "text": "12" } ] } ] },
        { "name": "Faded", "components": [ { "type": "CanvasGroup", "alpha": 0 }, { "type": "Image" } ] },
        { "name": "Top", "rect": { "size": [10, 10] }, "components": [ { "type": "Image" } ] } ] }])");
    // Filled in step, so the same index in both belongs to one item. The order of the callbacks is
    // the drawing order being tested.
    std::vector<std::string> order;
    std::vector<float> alphas;
    rig.ui->visitDrawList([&](const engine::UiDrawItem& item) {
        order.push_back(item.object->name);
        alphas.push_back(item.alpha);
        if (item.object->name == "Score") {
            EXPECT_TRUE(item.text);
        }
        if (item.object->name == "Top") {
            // Centred on the 1280 x 720 canvas: 640 - 5 and 360 - 5.
            EXPECT_EQ(item.rect, (engine::Rect{635, 355, 10, 10}));
        }
    });
    EXPECT_EQ(order, (std::vector<std::string>{"Map", "Score", "Top"}));
    // Exact comparison works because 0.25, 0.5 and 1 have exact float values.
    EXPECT_EQ(alphas, (std::vector<float>{0.25f, 0.5f, 1}));
}

}  // namespace
