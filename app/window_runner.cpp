// One windowed run: real frame times, paced to the target frame rate (vsync where the
// driver gives it, else a sleep), window events into the engine's input, F3 for the
// debug overlay, and the same stop conditions and screenshot as a headless run.
#include "app/window_runner.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/bootstrap.h"
#include "app/run_setup.h"
#include "app/runner.h"
#include "engine/core/data_error.h"
#include "engine/input/input.h"
#include "engine/input/replay.h"
#include "engine/render/gl/game_window.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"
#include "engine/scene/inspect.h"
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

}  // namespace

int runWindowed(const RunOptions& o) {
    auto prepared = prepareRun(o, false, static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
    if (!prepared) return 2;
    std::optional<std::regex> until = std::move(prepared->until);
    std::vector<engine::InputEvent> replay = std::move(prepared->replay);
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
    if (auto* ui = eng.system<engine::UiSystem>())
        ui->setScreenSize({static_cast<float>(window->width()), static_cast<float>(window->height())});

    auto* input = eng.system<engine::Input>();
    auto* scenes = engine::SceneManager::of(eng);
    input->setRecording(o.record.has_value());
    int status = -1;
    std::string loadError;
    scenes->onError = [&](const engine::DataError& e) {
        say(e.what());
        loadError = e.what();
        status = 2;
    };
    bool matched = false;
    int listener = -1;
    if (until) listener = eng.log().addListener([&](std::string_view line) {
        if (!matched && untilMatches(*until, line)) matched = true;
    });
    try {
        loadStartScene(*scenes, o);
    } catch (const engine::DataError& e) {
        say(e.what());
        showError(*window, e.what(), o);
        return 2;
    }

    // Outside pages go to the desktop's browser or mail program (headless runs only log them).
    engine::Browser::of(eng).opener = [](const std::string& url) { return engine::GameWindow::openUrl(url); };
    engine::ReplayPlayer player(std::move(replay));
    FigureMeter meter;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    std::uint64_t frame = 0;
    bool shotTaken = false;
    bool frameRateShown = false;
    while (status < 0) {
        const Clock::time_point frameStart = Clock::now();
        double realDelta = frame == 0 ? 1.0 / 60 : seconds(frameStart - last);
        last = frameStart;
        ++frame;
        double realTime = seconds(frameStart - start);

        engine::WindowEvents events = window->poll();
        if (events.quit) {
            status = 0;
            break;
        }
        if (events.toggleOverlay) window->renderer().setDebugOverlay(!window->renderer().debugOverlay());
        if (bool fps = engine::RenderWorld::of(eng).showFrameRate; fps != frameRateShown) {
            window->renderer().setDebugOverlay(fps);  // the settings panel's switch, F3 still toggles
            frameRateShown = fps;
        }
        for (auto& e : events.input) input->push(e);
        std::vector<std::string> inspects;
        for (auto& e : player.due(frame, realTime)) {
            if (e.kind == engine::InputEvent::Kind::Inspect) inspects.push_back(e.name);
            else input->push(e);
        }

        const Clock::time_point logicStart = Clock::now();
        eng.frame(realDelta);
        const double frameLogic = seconds(Clock::now() - logicStart);
        for (auto& request : inspects) eng.log().write(engine::inspectLine(eng, request));
        if (status >= 0) break;

        window->draw(eng);
        if (o.screenshot && !shotTaken && realTime + 1e-9 >= *o.at) {
            if (auto bad = engine::writePng(*o.screenshot, window->pixels())) {
                say("bayguard: --screenshot: " + *bad);
                status = 2;
                break;
            }
            eng.log().print("screenshot: {} ({} x {})", *o.screenshot, window->width(), window->height());
            shotTaken = true;
        }
        window->present();

        const double physics = eng.lastPhysicsSeconds();
        meter.add(realDelta, frameLogic - physics, physics, engine::RenderWorld::of(eng).lastFrame.renderSeconds);
        window->renderer().setFrameFigures(meter.figures());

        if (until && matched) status = 0;
        else if (eng.quitRequested()) status = 0;
        else if ((o.frames && frame >= *o.frames) || (o.seconds && seconds(Clock::now() - start) >= *o.seconds))
            status = until ? 1 : 0;
        if (status >= 0) break;

        // Vsync paces already where the driver has it; the sleep covers drivers without it
        // (and Xvfb, whose swap returns at once).
        int fps = eng.targetFrameRate > 0 ? eng.targetFrameRate : 60;
        auto due = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(due);
    }
    if (listener >= 0) eng.log().removeListener(listener);
    if (!loadError.empty()) showError(*window, loadError, o);
    if (o.screenshot && !shotTaken && status != 2) {
        say(fmt::format("bayguard: --screenshot: the run ended before --at {} s; no picture was written", *o.at));
        status = 2;
    }
    return finishRun(o, eng, status);
}

}  // namespace bayguard
