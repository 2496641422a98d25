// The frame loop both runners share: replay events in, one engine frame whose render
// step draws through the runner's surface, inspect lines out, the screenshot, and every
// stop condition (--seconds, --frames, --until, quit, a scene that cannot be loaded).
#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <utility>
#include <vector>
#include <string>

#include "app/options.h"
#include "app/run_setup.h"
#include "engine/core/system.h"
#include "engine/render/png_file.h"
#include "engine/render/render_world.h"

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace bayguard {

// Real time of one frame: its delta and the seconds since the run started.
struct FrameTime {
    double delta = 0;
    double time = 0;
};

// Frame figures for the debug overlay, smoothed over half a second so they can be read.
class FigureMeter {
public:
    void add(double frame, double logic, double physics, double render);
    [[nodiscard]] const engine::FrameFigures& figures() const { return figures_; }

private:
    double sum_[4] = {0, 0, 0, 0};
    int count_ = 0;
    engine::FrameFigures figures_;
};

// What differs between the runners: where a frame's time and input come from, and where
// its picture goes.
class RunSurface {
public:
    virtual ~RunSurface() = default;
    // The time of frame `frame` (the first is 1).
    [[nodiscard]] virtual FrameTime beginFrame(std::uint64_t frame) = 0;
    // Window events into the engine's input; false when the player closed the window.
    [[nodiscard]] virtual bool poll(engine::Input& /*input*/) { return true; }
    // Called from the frame's render step. `forPicture`: the pixels will be read next.
    virtual void draw(engine::Engine& engine, bool forPicture) = 0;
    [[nodiscard]] virtual engine::RgbaImage pixels() const = 0;
    // After the frame: show the picture, update the overlay figures.
    virtual void endFrame(engine::Engine& /*engine*/, double /*frameSeconds*/) {}
    // Waits until the next frame is due.
    virtual void pace(engine::Engine& /*engine*/) {}
    // Real seconds since the start of the run, for --seconds, after `t`'s frame.
    [[nodiscard]] virtual double elapsed(const FrameTime& t) const { return t.time; }
    // A run that asks for nothing but the picture ends once it is written.
    [[nodiscard]] virtual bool endsWithPicture() const { return false; }
};

// The render step of the frame: the scene is drawn after its starts and late updates and
// before the end of the frame, so a scene switched in is never drawn before it started.
class Presenter : public engine::System {
public:
    Presenter(engine::Engine& engine, RunSurface& surface) : engine_(engine), surface_(surface) {}
    // Write the next drawn frame to `file`.
    void takePicture(std::string file) { pictureFile_ = std::move(file); }
    // After the frame: the message when the picture could not be written.
    [[nodiscard]] std::optional<std::string> takeError() { return std::exchange(error_, std::nullopt); }
    [[nodiscard]] bool pictureTaken() const { return taken_; }
    void render() override;
    // Once a scene is in and every system has had it (the navigation bake included), the
    // heap pages the last scene and the bake's scratch left free go back to the system.
    void sceneLoaded(engine::Scene& scene) override;

private:
    engine::Engine& engine_;
    RunSurface& surface_;
    std::optional<std::string> pictureFile_;
    std::optional<std::string> error_;
    bool taken_ = false;
};

class RunLoop {
public:
    // Listens for --until and for scene load errors from here on; adds the presenter.
    RunLoop(PreparedRun& run, const RunOptions& options, RunSurface& surface);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Frames until a stop condition holds; the exit status (0, 1 or 2).
    [[nodiscard]] int run();
    // The message of a scene that could not be loaded during the run, if any.
    [[nodiscard]] const std::string& loadError() const { return loadError_; }

private:
    [[nodiscard]] std::optional<int> stopStatus(std::uint64_t frame, const FrameTime& t) const;

    engine::Engine& engine_;
    const RunOptions& options_;
    RunSurface& surface_;
    Presenter& presenter_;
    std::optional<std::regex> until_;
    std::vector<engine::InputEvent> replay_;
    bool matched_ = false;
    int listener_ = -1;
    int status_ = -1;
    std::string loadError_;
};

}  // namespace bayguard
