// One windowed run: real frame times, paced to the target frame rate (vsync where the
// driver gives it, else a sleep), window events into the engine's input (F3 among them,
// for the debug overlay), and the same stop conditions and screenshot as a headless run.
#include "app/window_runner.h"

#include <chrono>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/bootstrap.h"
#include "app/run_loop.h"
#include "app/run_setup.h"
#include "app/runner.h"
#include "engine/core/data_error.h"
#include "engine/core/scene.h"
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

// Real frame times, window events, the picture shown after each frame and the overlay's
// figures; frames paced to the target frame rate.
// The process's resident memory now and at its highest, in MB, from /proc/self/status;
// nullopt where the system has no such file. The kernel settles its per-thread counts at
// exit, so the figure a run ends with (/usr/bin/time's) can be a few MB higher.
struct Resident {
    double now = 0, peak = 0;
};
std::optional<Resident> residentMemory() {
    std::ifstream in("/proc/self/status");
    Resident r;
    bool now = false, peak = false;
    for (std::string line; std::getline(in, line);) {
        double* to = line.rfind("VmRSS:", 0) == 0 ? &r.now : line.rfind("VmHWM:", 0) == 0 ? &r.peak : nullptr;
        if (!to) continue;
        try {
            *to = std::stod(line.substr(6)) / 1024;
        } catch (const std::exception&) {
            return std::nullopt;
        }
        (to == &r.now ? now : peak) = true;
    }
    if (!now || !peak) return std::nullopt;
    return r;
}

class WindowSurface : public RunSurface {
public:
    explicit WindowSurface(Clock::time_point launched) : launched_(launched) {}
    // The window the frames go to, open before the first frame.
    void attach(engine::GameWindow& window) { window_ = &window; }
    FrameTime beginFrame(std::uint64_t frame) override {
        frameStart_ = Clock::now();
        if (frame == 1) start_ = last_ = frameStart_;
        double delta = frame == 1 ? 1.0 / 60 : seconds(frameStart_ - last_);
        last_ = frameStart_;
        return {delta, seconds(frameStart_ - start_)};
    }
    bool poll(engine::Input& input) override {
        engine::WindowEvents events = window_->poll();
        if (events.quit) return false;
        for (auto& e : events.input) input.push(e);
        if (auto r = input.takeRumble()) window_->rumble(r->strength, r->seconds);
        return true;
    }
    void draw(engine::Engine& engine, bool /*forPicture*/) override { window_->draw(engine); }
    [[nodiscard]] engine::RgbaImage pixels() const override { return window_->pixels(); }
    void endFrame(engine::Engine& engine, double frameSeconds) override {
        // Logic is what the frame spent outside physics and drawing (before the swap,
        // which may wait for vsync).
        const double physics = engine.lastPhysicsSeconds();
        const double render = engine::RenderWorld::of(engine).lastFrame.renderSeconds;
        const double logic = seconds(Clock::now() - frameStart_) - physics - render;
        window_->present();
        if (!firstShown_) {
            firstShown_ = true;
            engine.log().print("window: first frame shown {:.0f} ms after launch",
                               seconds(Clock::now() - launched_) * 1000);
        }
        // The memory a scene takes, once its first frame is shown: the figure phones are
        // short of, in the log of every windowed run.
        if (const engine::Scene* scene = engine.scene(); scene && scene != shownScene_) {
            shownScene_ = scene;
            if (auto m = residentMemory())
                engine.log().print("window: {} shown, {:.1f} MB resident, {:.1f} MB at most so far", scene->name, m->now,
                                   m->peak);
        }
        meter_.add(frameSeconds, logic, physics, render);
        engine::RenderWorld::of(engine).frameFigures = meter_.figures();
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
    engine::GameWindow* window_ = nullptr;
    Clock::time_point launched_;
    bool firstShown_ = false;
    const engine::Scene* shownScene_ = nullptr;  // the scene whose memory was last logged
    FigureMeter meter_;
    Clock::time_point start_, last_, frameStart_;
};

}  // namespace

int runWindowed(const RunOptions& o) {
    const auto launched = Clock::now();
    engine::WindowOptions wo;
    wo.width = o.width.value_or(1280);
    wo.height = o.height.value_or(720);
    wo.fullscreen = o.fullscreen;

    // The engine, the store and the first scene (its file read, its images and sounds
    // decoded) are made on a worker while SDL opens the window and its GL context here,
    // which takes longer; what needs the context (uploads) waits for the first frame.
    // A fullscreen window's size is known only once it is open, so its first scene waits.
    WindowSurface surface(launched);
    std::optional<PreparedRun> prepared;
    std::optional<RunLoop> loop;
    std::string startError;  // the first scene could not be loaded
    std::exception_ptr failure;
    const bool loadEarly = !wo.fullscreen;
    std::thread worker([&] {
        try {
            prepared = prepareRun(o, false, static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
            if (!prepared) return;
            engine::Engine& eng = *prepared->engine;
            loop.emplace(*prepared, o, surface);
            if (!loadEarly) return;
            engine::RenderWorld::of(eng).setScreenSize(wo.width, wo.height);
            if (auto* ui = eng.system<engine::UiSystem>())
                ui->setScreenSize({static_cast<float>(wo.width), static_cast<float>(wo.height)});
            loadStartScene(engine::SceneManager::of(eng), o);
        } catch (const engine::DataError& e) {
            startError = e.what();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    std::string error;
    auto window = engine::GameWindow::open(wo, error);
    worker.join();
    if (failure) std::rethrow_exception(failure);
    if (!prepared) return 2;
    engine::Engine& eng = *prepared->engine;
    eng.makeCurrent();
    if (!window) {
        loop.reset();
        say("bayguard: " + error + " (run with --headless to play without a window)");
        return 2;
    }
    surface.attach(*window);
    eng.log().print("window: {} x {} on {}{}", window->width(), window->height(), window->driver(),
                    window->vsync() ? ", vsync" : "");
    engine::RenderWorld::of(eng).setScreenSize(window->width(), window->height());
    engine::UiSystem::of(eng).setScreenSize(
        {static_cast<float>(window->width()), static_cast<float>(window->height())});

    // Outside pages go to the desktop's browser or mail program (headless runs only log them).
    engine::Browser::of(eng).opener = [](const std::string& url) { return engine::GameWindow::openUrl(url); };
    if (!loadEarly && startError.empty()) {
        try {
            loadStartScene(engine::SceneManager::of(eng), o);
        } catch (const engine::DataError& e) {
            startError = e.what();
        }
    }
    if (!startError.empty()) {
        say(startError);
        showError(*window, startError, o);
        loop.reset();
        return 2;
    }
    const int status = loop->run();
    if (auto m = residentMemory()) eng.log().print("window: {:.1f} MB resident at most in the run", m->peak);
    const std::string loadError = loop->loadError();
    loop.reset();
    if (!loadError.empty()) showError(*window, loadError, o);
    return finishRun(o, eng, status);
}

}  // namespace bayguard
