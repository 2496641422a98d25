// One headless run from start-up scene to exit status.
#include "app/runner.h"

#include <chrono>
#include <memory>

#include "app/bootstrap.h"
#include "app/level_choice.h"
#include "app/run_loop.h"
#include "app/run_setup.h"
#include "engine/core/data_error.h"
#include "engine/input/input.h"
#include "engine/render/gl/offscreen_renderer.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"
#include "engine/scene/scene_list.h"
#include "engine/scene/scene_manager.h"

namespace bayguard {

namespace {
// Plays one run without a window and returns its exit status. The engine is prepared first, then
// given its screen size, and only after that is the start-up scene loaded and RunLoop started,
// which works through HeadlessSurface for frame times, drawing and overlay figures. Game time is
// computed from the frame number, so it does not depend on how fast the machine is. An offscreen
// renderer exists only when a screenshot is requested, and the surface branches on its presence.
constexpr const char* kLevelSceneName = "GamePlay";
}

void loadStartScene(engine::SceneManager& scenes, const RunOptions& o) {
    if (o.sceneFile) {
        chooseLevel(o, *o.sceneFile);
        scenes.loadFileNow(*o.sceneFile);
        return;
    }
    int index = 0;
    if (o.level) {
        auto gamePlay = scenes.list().indexOf(kLevelSceneName);
        if (!gamePlay) throw engine::DataError("--level", "", "the scene list has no scene named GamePlay");
        index = *gamePlay;
        chooseLevel(o, scenes.list().at(index)->file);
    }
    // Handled after --level, so with both options the level is still chosen for GamePlay, but the
    // scene given here is the one loaded.
    if (o.scene) {
        const std::string& s = *o.scene;
        // "12" counts as an index, while "-1" or an empty string is looked up as a name. A scene
        // named with digits alone cannot be reached by that name.
        bool numeric = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
        if (numeric) {
            // Digits beyond any build index are no index either (and no int).
            if (s.size() > 9) throw engine::DataError("--scene", "", "no scene with build index " + s.substr(0, 40));
            // At most nine digits get here, so even 999999999 fits a 32-bit int and stoi cannot
            // overflow.
            index = std::stoi(s);
        } else if (auto i = scenes.list().indexOf(s)) index = *i;
        else throw engine::DataError("--scene", "", "no scene named \"" + s + "\" in the scene list");
        if (!scenes.list().at(index))
            throw engine::DataError("--scene", "", "no scene with build index " + s);
    }
    scenes.loadNow(index);
}

std::optional<std::string> checkPictureOptions(const RunOptions& o, bool headless) {
    if (o.fullscreen && headless)
        return "--fullscreen: the headless runner has no window (run without --headless, with a display)";
    if (o.screenshot && !o.at) return "--screenshot FILE needs --at SECONDS: when to take the picture";
    if (o.at && !o.screenshot) return "--at SECONDS needs --screenshot FILE: where to write the picture";
    return std::nullopt;
}

namespace {

// Fixed frame time; a picture only when one is asked for (offscreen, through EGL). The
// overlay's figures are the game's frame time and the real time the frame's parts took.
class HeadlessSurface : public RunSurface {
public:
    HeadlessSurface(double dt, std::unique_ptr<engine::OffscreenRenderer> offscreen)
        : dt_(dt), offscreen_(std::move(offscreen)) {}
    FrameTime beginFrame(std::uint64_t frame) override {
        // endFrame reads this only when there is a renderer, so the clock is left alone otherwise.
        if (offscreen_) frameStart_ = Clock::now();
        // Multiplying instead of adding up dt_ keeps rounding errors from piling up: at 60 frames
        // a second, frame 120 is at 2 seconds.
        return {dt_, static_cast<double>(frame) * dt_};
    }
    void endFrame(engine::Engine& engine, double frameSeconds) override {
        if (!offscreen_) return;  // no picture, so no overlay to fill
        auto& world = engine::RenderWorld::of(engine);
        const double physics = engine.lastPhysicsSeconds(), render = world.lastFrame.renderSeconds;
        // Logic is what remains of the real time since beginFrame: 10 ms with 2 ms of physics and
        // 3 ms of rendering leaves 5 ms.
        const double logic = std::chrono::duration<double>(Clock::now() - frameStart_).count() - physics - render;
        meter_.add(frameSeconds, logic, physics, render);
        world.frameFigures = meter_.figures();
    }
    void draw(engine::Engine& engine, bool forPicture) override {
        if (forPicture && offscreen_) offscreen_->render(engine);
    }
    [[nodiscard]] engine::RgbaImage pixels() const override {
        return offscreen_ ? offscreen_->pixels() : engine::RgbaImage{};
    }
    [[nodiscard]] bool endsWithPicture() const override { return true; }

private:
    using Clock = std::chrono::steady_clock;
    double dt_;
    std::unique_ptr<engine::OffscreenRenderer> offscreen_;
    FigureMeter meter_;
    Clock::time_point frameStart_;
};

}  // namespace

int runHeadless(const RunOptions& o) {
    // The windowed runner passes a clock reading as the last argument; the constant here keeps it
    // the same from run to run.
    auto prepared = prepareRun(o, true, 1);
    if (!prepared) return 2;
    engine::Engine& eng = *prepared->engine;

    engine::Input* input = &engine::Input::of(eng);
    // A handler that is already set stays; this one only logs replayed pointer events.
    if (!input->pointerHandler) {
        input->pointerHandler = [&eng](const engine::InputEvent& e) {
            eng.log().print("replay: {} ignored: this build has no UI", e.name.empty() ? "tap" : e.name);
        };
    }

    // The picture's size is known before the first scene starts, so what it lays out or
    // projects at start-up uses it.
    const int width = o.width.value_or(1280), height = o.height.value_or(720);
    engine::RenderWorld::of(eng).setScreenSize(width, height);
    engine::UiSystem::of(eng).setScreenSize({static_cast<float>(width), static_cast<float>(height)});

    std::unique_ptr<engine::OffscreenRenderer> offscreen;
    if (o.screenshot) {
        std::string error;
        offscreen = engine::OffscreenRenderer::create(width, height, error);
        if (!offscreen) {
            say("bayguard: --screenshot: " + error);
            return 2;
        }
    }
    HeadlessSurface surface(1.0 / o.fps, std::move(offscreen));
    int status = 2;
    {
        // The loop refers to the prepared run and the surface, so it is declared after both, and
        // the block destroys it before finishRun uses the engine.
        RunLoop loop(*prepared, o, surface);
        try {
            // A DataError ends the run with status 2 and skips finishRun; other exceptions pass
            // through to the caller.
            loadStartScene(engine::SceneManager::of(eng), o);
        } catch (const engine::DataError& e) {
            say(e.what());
            return 2;
        }
        status = loop.run();
    }
    return finishRun(o, eng, status);
}

}  // namespace bayguard
