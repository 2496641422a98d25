// The run loop both runners share: a frame's picture is made in its render step, so a
// scene switched in is drawn only once its components have started; and the stop
// conditions end the run on the frame and with the status runner.md gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/run_loop.h"
#include "app/run_setup.h"
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/render/gl/offscreen_renderer.h"
#include "engine/render/render_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/progress/player_options.h"

namespace {

using bayguard::FrameTime;
using bayguard::RunOptions;

// Counts frames and, on every draw, lists the live components that have not started.
class ProbeSurface : public bayguard::RunSurface {
public:
    std::uint64_t frames = 0;
    std::uint64_t switchOnFrame = 0;  // asks for GamePlay from this frame's render step
    std::string switchTo = "GamePlay";
    int drawsOfTarget = 0;
    std::vector<std::string> unstarted;

    FrameTime beginFrame(std::uint64_t frame) override {
        frames = frame;
        return {1.0 / 60, static_cast<double>(frame) / 60};
    }
    void draw(engine::Engine& e, bool /*forPicture*/) override {
        if (frames == switchOnFrame) engine::SceneManager::of(e).load(switchTo);
        engine::Scene* scene = e.scene();
        if (!scene) return;
        if (scene->name == switchTo) ++drawsOfTarget;
        scene->forEachObject([&](engine::GameObject& o) {
            for (auto& c : o.components())
                if (c->isActiveAndEnabled() && !c->started())
                    unstarted.push_back(scene->name + " " + o.path() + ":" + c->typeName());
        });
    }
    [[nodiscard]] engine::RgbaImage pixels() const override { return {}; }
};

struct RunResult {
    int status = -1;
    std::uint64_t frames = 0;
};

RunResult runWith(RunOptions o, ProbeSurface& surface) {
    o.headless = true;
    o.dataDir = (std::filesystem::temp_directory_path() / ("bg_run_loop_" + std::to_string(::getpid()))).string();
    auto prepared = bayguard::prepareRun(o, true, 1);
    if (!prepared) return {};
    bayguard::RunLoop loop(*prepared, o, surface);
    bayguard::loadStartScene(engine::SceneManager::of(*prepared->engine), o);
    int status = loop.run();
    return {status, surface.frames};
}

TEST(RunLoop, ASceneSwitchedInIsDrawnOnlyAfterItsComponentsStarted) {
    for (std::string from : {"MainMenu", "LevelSelect"}) {
        SCOPED_TRACE(from);
        RunOptions o;
        o.scene = from;
        o.frames = 6;
        ProbeSurface surface;
        surface.switchOnFrame = 2;
        RunResult r = runWith(o, surface);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(surface.drawsOfTarget, 4) << "frames 3 to 6 draw the level";
        EXPECT_TRUE(surface.unstarted.empty()) << surface.unstarted.front();
    }
}

TEST(RunLoop, StopConditionsEndTheRunOnTheirFrame) {
    struct Case {
        const char* what;
        std::optional<std::uint64_t> frames;
        std::optional<double> seconds;
        std::optional<std::string> until;
        int status;
        std::uint64_t lastFrame;
    } cases[] = {
        {"frame limit", 5, {}, {}, 0, 5},
        {"seconds of real time", {}, 0.5, {}, 0, 30},
        {"until seen in the start-up lines", 50, {}, "scene: MainMenu$", 0, 1},
        {"until never seen", 4, {}, "no such line", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions o;
        o.scene = "MainMenu";
        o.frames = c.frames;
        o.seconds = c.seconds;
        o.until = c.until;
        ProbeSurface surface;
        RunResult r = runWith(o, surface);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.frames, c.lastFrame);
    }
}

// Every frame drawn offscreen, as a headless run draws the frame of its screenshot.
class PictureSurface : public bayguard::RunSurface {
public:
    explicit PictureSurface(engine::OffscreenRenderer& offscreen) : offscreen_(offscreen) {}
    FrameTime beginFrame(std::uint64_t frame) override { return {1.0 / 60, static_cast<double>(frame) / 60}; }
    void draw(engine::Engine& e, bool /*forPicture*/) override { offscreen_.render(e); }
    [[nodiscard]] engine::RgbaImage pixels() const override { return offscreen_.pixels(); }

private:
    engine::OffscreenRenderer& offscreen_;
};

// A replay's F3 key events show and hide the frame-figure overlay as the window's F3
// does; the stored frame-rate setting shows it from the start, and F3 still hides it.
TEST(RunLoop, AReplaysF3TogglesTheFrameFigureOverlay) {
    struct Case {
        const char* what;
        const char* replay;  // in tests/app/fixtures; null: none
        bool frameRateSetting;
        bool shown;
    } cases[] = {
        {"no key", nullptr, false, false},
        {"F3 once", "f3_once_replay.json", false, true},
        {"F3 twice", "f3_twice_replay.json", false, false},
        {"setting on", nullptr, true, true},
        {"setting on, F3 once", "f3_once_replay.json", true, false},
    };
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    std::string error;
    auto offscreen = engine::OffscreenRenderer::create(320, 180, error);
    ASSERT_NE(offscreen, nullptr) << "offscreen rendering must work on this machine: " << error;
    const std::string fixtures = std::string(BAYGUARD_TEST_DIR) + "/fixtures/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions o;
        o.headless = true;
        o.sceneFile = fixtures + "overlay_scene.json";
        if (c.replay) o.replay = fixtures + c.replay;
        o.frames = 10;
        o.dataDir = (std::filesystem::temp_directory_path() / ("bg_overlay_" + std::to_string(::getpid()))).string();
        auto prepared = bayguard::prepareRun(o, true, 1);
        ASSERT_TRUE(prepared);
        engine::Engine& e = *prepared->engine;
        e.store().setInt("showFrameRate", c.frameRateSetting ? 1 : 0);
        player_options::apply(e);  // as the settings panel does
        engine::RenderWorld::of(e).setScreenSize(320, 180);
        PictureSurface surface(*offscreen);
        bayguard::RunLoop loop(*prepared, o, surface);
        bayguard::loadStartScene(engine::SceneManager::of(e), o);
        EXPECT_EQ(loop.run(), 0);
        EXPECT_EQ(engine::RenderWorld::of(e).overlayShown(), c.shown);
        // The overlay's pale yellow figures in the top left of the last picture, on a black room.
        const engine::RgbaImage img = surface.pixels();
        int text = 0;
        for (int y = img.height - 70; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const std::uint32_t p = img.pixel(x, y);
                text += (p >> 24) > 150 && ((p >> 16) & 255) > 150;
            }
        if (c.shown) EXPECT_GT(text, 100) << "figures drawn";
        else EXPECT_EQ(text, 0) << "nothing drawn over the black room";
        std::filesystem::remove_all(*o.dataDir);
    }
}

}  // namespace
