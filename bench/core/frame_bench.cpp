// The cost of one frame with many active components whose hooks do trivial work, and of
// the same frame when they override no hook at all.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

class Ticker : public engine::Component {
public:
    int ticks = 0;

protected:
    void onUpdate() override { ++ticks; }
    void onLateUpdate() override { ++ticks; }
    void onPhysicsStep() override { ++ticks; }
};

class Idle : public engine::Component {};

template <class C>
void frameWith(benchmark::State& state) {
    engine::EngineConfig config;
    config.logToStderr = false;
    engine::Engine e(config);
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) e.createObject("Obj").addComponent<C>();
    e.frame(1.0 / 60);  // starts, and idle hooks leave their lists
    for (auto _ : state) e.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FrameTrivialHooks(benchmark::State& s) { frameWith<Ticker>(s); }
void BM_FrameNoHooks(benchmark::State& s) { frameWith<Idle>(s); }

BENCHMARK(BM_FrameTrivialHooks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNoHooks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A repeating call and a waiting routine on every component.
class Busy : public engine::Component {
public:
    void Tick() {}
    engine::Routine loop() {
        for (;;) co_await engine::WaitSeconds{0.5};
    }
};

void BM_FrameCallsAndRoutines(benchmark::State& state) {
    engine::EngineConfig config;
    config.logToStderr = false;
    engine::Engine e(config);
    engine::TypeInfo& t = engine::TypeRegistry::global().add("BenchBusy", typeid(Busy));
    t.methods["Tick"] = {engine::ArgKind::None, [](engine::Component& c, const engine::Arg&) { static_cast<Busy&>(c).Tick(); }};
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Busy& b = e.createObject("Busy").addComponent<Busy>();
        b.invokeRepeating("Tick", 0, 1.0);
        b.startRoutine(b.loop());
    }
    for (auto _ : state) e.frame(1.0 / 60);
}
BENCHMARK(BM_FrameCallsAndRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
