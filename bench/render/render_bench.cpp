// Frames of a 300-object city drawn offscreen at 1280 x 720 with Mesa's software
// rasteriser: frames per second (items per second) and draw calls per frame. Set
// BAYGUARD_BENCH_SHOT=FILE to keep a PNG of the last frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "city_scene.h"
#include "engine/core/game_object.h"
#include "engine/render/gl/offscreen_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/render_world.h"
#include "engine/scene/scene_loader.h"

namespace {

void drawCity(benchmark::State& state) {
    static bool registered = [] {
        engine::registerRenderTypes();
        return true;
    }();
    (void)registered;
    const int moving = static_cast<int>(state.range(0));
    std::string error;
    auto offscreen = engine::OffscreenRenderer::create(1280, 720, error);
    if (!offscreen) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::EngineConfig config;
    config.logToStderr = false;
    engine::Engine e(config);
    e.switchScene(engine::buildScene(e, render_bench::cityScene(moving), "bench city"));
    auto movers = e.findAllWithTag("Mover");
    auto& world = engine::RenderWorld::of(e);
    world.setScreenSize(1280, 720);
    for (int i = 0; i < 5; ++i) {  // let still objects settle into their groups
        e.frame(1.0 / 60);
        offscreen->render(e);
    }
    std::int64_t frames = 0, drawCalls = 0;
    for (auto _ : state) {
        e.frame(1.0 / 60);
        float t = static_cast<float>(e.time().time);
        for (std::size_t i = 0; i < movers.size(); ++i)
            movers[i]->transform.setPosition({-50 + static_cast<float>(i) * 5 + std::sin(t + static_cast<float>(i)) * 3,
                                              0.5f, -44});
        offscreen->render(e);  // waits for the picture, so the time is the frame's
        drawCalls += world.lastFrame.drawCalls;
        ++frames;
    }
    state.SetItemsProcessed(frames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / static_cast<double>(std::max<std::int64_t>(1, frames));
    state.counters["objects"] = static_cast<double>(world.renderers().size());
    if (const char* shot = std::getenv("BAYGUARD_BENCH_SHOT"); shot && *shot && moving > 0)
        if (auto bad = engine::writePng(shot, offscreen->pixels())) state.SkipWithError(bad->c_str());
}

BENCHMARK(drawCity)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
