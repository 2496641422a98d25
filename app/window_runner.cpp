// One windowed run: real frame times, paced to the target frame rate (vsync where the
// driver gives it, else a sleep), window events into the engine's input, F3 for the
// debug overlay, and the same stop conditions and screenshot as a headless run.
#include "app/window_runner.h"

#include <chrono>
#include <thread>

#include "app/bootstrap.h"
#include "app/run_loop.h"
#include "app/run_setup.h"
#include "app/runner.h"
#include "engine/core/data_error.h"
#include "engine/input/input.h"
#include "engine/render/gl/game_window.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/services/browser.h"

namespace bayguard {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A scene that cannot be loaded: the message stays on screen until the player closes the
// window or presses Escape or Return (or the run's --seconds are up, or a minute passed).
void showError(engine::GameWindow& window, const std::string& message, const RunOptions& o) {
    const auto start = Clock::now();
    const double limit = std::min(o.seconds.value_or(60.0), 60.0);
    while (seconds(Clock::now() - start) < limit) {
        engine::WindowEvents events = window.poll();
        if (events.quit) return;
        for (const auto& e : events.input)
            if (e.kind == engine::InputEvent::Kind::Key && e.down &&
                (e.key == engine::Key::Escape || e.key == engine::Key::Return))
                return;
        window.drawMessage("The scene cannot be loaded", message);
        window.present();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Frame figures for the overlay, smoothed over half a second so they can be read.
class FigureMeter {
public:
    void add(double frame, double logic, double physics, double render) {
        sum_[0] += frame, sum_[1] += logic, sum_[2] += physics, sum_[3] += render;
        ++count_;
        if (sum_[0] >= 0.5) {
            double n = count_;
            figures_ = {n / sum_[0], sum_[0] / n * 1000, sum_[1] / n * 1000, sum_[2] / n * 1000, sum_[3] / n * 1000};
            sum_[0] = sum_[1] = sum_[2] = sum_[3] = 0;
            count_ = 0;
        }
    }
    [[nodiscard]] const engine::FrameFigures& figures() const { return figures_; }

private:
    double sum_[4] = {0, 0, 0, 0};
    int count_ = 0;
    engine::FrameFigures figures_;
};

// Real frame times, window events, the picture shown after each frame and the overlay's
// figures; frames paced to the target frame rate.
class WindowSurface : public RunSurface {
public:
    explicit WindowSurface(engine::GameWindow& window) : window_(window) {}
    FrameTime beginFrame(std::uint64_t frame) override {
        frameStart_ = Clock::now();
        if (frame == 1) start_ = last_ = frameStart_;
        double delta = frame == 1 ? 1.0 / 60 : seconds(frameStart_ - last_);
        last_ = frameStart_;
        return {delta, seconds(frameStart_ - start_)};
    }
    bool poll(engine::Input& input) override {
        engine::WindowEvents events = window_.poll();
        if (events.quit) return false;
        if (events.toggleOverlay) window_.renderer().setDebugOverlay(!window_.renderer().debugOverlay());
        for (auto& e : events.input) input.push(e);
        return true;
    }
    // The settings panel's frame-rate switch shows or hides the overlay; F3 still toggles it.
    void followFrameRateSetting(engine::Engine& engine) {
        if (bool fps = engine::RenderWorld::of(engine).showFrameRate; fps != frameRateShown_) {
            window_.renderer().setDebugOverlay(fps);
            frameRateShown_ = fps;
        }
    }
    void draw(engine::Engine& engine, bool /*forPicture*/) override {
        followFrameRateSetting(engine);
        window_.draw(engine);
    }
    [[nodiscard]] engine::RgbaImage pixels() const override { return window_.pixels(); }
    void endFrame(engine::Engine& engine, double frameSeconds) override {
        // Logic is what the frame spent outside physics and drawing (before the swap,
        // which may wait for vsync).
        const double physics = engine.lastPhysicsSeconds();
        const double render = engine::RenderWorld::of(engine).lastFrame.renderSeconds;
        const double logic = seconds(Clock::now() - frameStart_) - physics - render;
        window_.present();
        meter_.add(frameSeconds, logic, physics, render);
        window_.renderer().setFrameFigures(meter_.figures());
    }
    // Vsync paces already where the driver has it; the sleep covers drivers without it
    // (and Xvfb, whose swap returns at once).
    void pace(engine::Engine& engine) override {
        int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
        std::this_thread::sleep_until(frameStart_ + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(1.0 / fps)));
    }
    [[nodiscard]] double elapsed(const FrameTime& /*t*/) const override { return seconds(Clock::now() - start_); }

private:
    engine::GameWindow& window_;
    FigureMeter meter_;
    Clock::time_point start_, last_, frameStart_;
    bool frameRateShown_ = false;
};

}  // namespace

int runWindowed(const RunOptions& o) {
    auto prepared = prepareRun(o, false, static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
    if (!prepared) return 2;
    engine::Engine& eng = *prepared->engine;

    engine::WindowOptions wo;
    wo.width = o.width.value_or(1280);
    wo.height = o.height.value_or(720);
    wo.fullscreen = o.fullscreen;
    std::string error;
    auto window = engine::GameWindow::open(wo, error);
    if (!window) {
        say("bayguard: " + error + " (run with --headless to play without a window)");
        return 2;
    }
    eng.log().print("window: {} x {} on {}{}", window->width(), window->height(), window->driver(),
                    window->vsync() ? ", vsync" : "");
    engine::RenderWorld::of(eng).setScreenSize(window->width(), window->height());
    engine::UiSystem::of(eng).setScreenSize(
        {static_cast<float>(window->width()), static_cast<float>(window->height())});

    // Outside pages go to the desktop's browser or mail program (headless runs only log them).
    engine::Browser::of(eng).opener = [](const std::string& url) { return engine::GameWindow::openUrl(url); };
    WindowSurface surface(*window);
    int status = 2;
    std::string loadError;
    {
        RunLoop loop(*prepared, o, surface);
        try {
            loadStartScene(engine::SceneManager::of(eng), o);
        } catch (const engine::DataError& e) {
            say(e.what());
            showError(*window, e.what(), o);
            return 2;
        }
        status = loop.run();
        loadError = loop.loadError();
    }
    if (!loadError.empty()) showError(*window, loadError, o);
    return finishRun(o, eng, status);
}

}  // namespace bayguard
