// The shared frame loop of the headless and windowed runners.
#include "app/run_loop.h"

#include <fmt/format.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/replay.h"
#include "engine/scene/inspect.h"
#include "engine/scene/scene_manager.h"

namespace bayguard {

namespace {
// Runs the game frame by frame until something ends it. RunLoop::run takes time and input from the
// surface, pushes due replay events and steps the engine, and Presenter, a system of that engine,
// draws from within the step. A screenshot is ordered by run, written by the next render, and its
// error collected after the frame. A negative status_ means still running. The slack lets summed
// frame times that fall a hair short of a limit count as reaching it.
constexpr double kTimeSlack = 1e-9;
}

void FigureMeter::add(double frame, double logic, double physics, double render) {
    sum_[0] += frame, sum_[1] += logic, sum_[2] += physics, sum_[3] += render;
    ++count_;
    // Thirty frames of 1/60 s fill one window and give 60 frames per second at about 16.7 ms each;
    // until the next window is full the old figures stay.
    if (sum_[0] >= 0.5) {
        const double n = count_;
        figures_ = {n / sum_[0], sum_[0] / n * 1000, sum_[1] / n * 1000, sum_[2] / n * 1000, sum_[3] / n * 1000};
        sum_[0] = sum_[1] = sum_[2] = sum_[3] = 0;
        count_ = 0;
    }
}

void Presenter::render() {
    const bool picture = pictureFile_.has_value();
    surface_.draw(engine_, picture);
    if (!picture) return;
    std::string file = std::move(*pictureFile_);
    // The request is cleared before the write, so a failed picture is not tried again on the next
    // frame.
    pictureFile_.reset();
    engine::RgbaImage image = surface_.pixels();
    if (auto bad = engine::writePng(file, image)) {
        error_ = "bayguard: --screenshot: " + *bad;
        return;
    }
    engine_.log().print("screenshot: {} ({} x {})", file, image.width, image.height);
    taken_ = true;
}

void Presenter::sceneLoaded(engine::Scene& /*scene*/) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

RunLoop::RunLoop(PreparedRun& run, const RunOptions& options, RunSurface& surface)
    : engine_(*run.engine),
      options_(options),
      surface_(surface),
      presenter_(engine_.addSystem(std::make_unique<Presenter>(engine_, surface))),
      until_(std::move(run.until)),
      replay_(std::move(run.replay)) {
    // The listener only sets a flag, and the run stops at the check after the frame. It holds
    // this, so the destructor must remove it.
    if (until_) listener_ = engine_.log().addListener([this](std::string_view line) {
        if (!matched_ && untilMatches(*until_, line)) matched_ = true;
    });
    engine::SceneManager::of(engine_).onError = [this](const engine::DataError& e) {
        say(e.what());
        loadError_ = e.what();
        status_ = 2;
    };
    engine::Input::of(engine_).setRecording(options.record.has_value());
}

RunLoop::~RunLoop() {
    if (listener_ >= 0) engine_.log().removeListener(listener_);
}

// Checked after every frame, in this order: --until seen, the game asked to quit, the
// --frames or --seconds limit (a failure when an --until pattern was still awaited).
std::optional<int> RunLoop::stopStatus(std::uint64_t frame, const FrameTime& t) const {
    if (until_ && matched_) return 0;
    if (engine_.quitRequested()) return 0;
    const RunOptions& o = options_;
    if (presenter_.pictureTaken() && surface_.endsWithPicture() && !o.seconds && !o.frames && !until_) return 0;
    bool limit = (o.frames && frame >= *o.frames) || (o.seconds && surface_.elapsed(t) + kTimeSlack >= *o.seconds);
    // With --until and --frames 100, a pattern still unseen at frame 100 gives 1; without --until
    // the same limit gives 0.
    if (limit) return until_ ? 1 : 0;
    return std::nullopt;
}

int RunLoop::run() {
    engine::Input* input = &engine::Input::of(engine_);
    // The events are moved out here, so a second call of run would replay nothing.
    engine::ReplayPlayer player(std::move(replay_));
    std::uint64_t frame = 0;
    FrameTime t;
    while (status_ < 0) {
        ++frame;
        t = surface_.beginFrame(frame);
        if (!surface_.poll(*input)) {
            status_ = 0;
            break;
        }
        // Inspect requests wait until the frame has run, so their lines show the state after it.
        std::vector<std::string> inspects;
        for (auto& e : player.due(frame, t.time)) {
            if (e.kind == engine::InputEvent::Kind::Inspect) inspects.push_back(e.name);
            else input->push(e);
        }
        if (options_.screenshot && !presenter_.pictureTaken() && t.time + kTimeSlack >= *options_.at)
            presenter_.takePicture(*options_.screenshot);
        engine_.frame(t.delta);
        for (auto& request : inspects) engine_.log().write(engine::inspectLine(engine_, request));
        if (status_ >= 0) break;  // a scene could not be loaded
        if (auto bad = presenter_.takeError()) {
            say(*bad);
            status_ = 2;
            break;
        }
        surface_.endFrame(engine_, t.delta);
        if (auto stop = stopStatus(frame, t)) {
            status_ = *stop;
            break;
        }
        surface_.pace(engine_);
    }
    // A missed picture turns status 0 or 1 into 2; a status already 2 has had its message.
    if (options_.screenshot && !presenter_.pictureTaken() && status_ != 2) {
        say(fmt::format("bayguard: --screenshot: the run ended at {:.3f} s, before --at {} s; no picture was written",
                        t.time, *options_.at));
        status_ = 2;
    }
    return status_;
}

}  // namespace bayguard
