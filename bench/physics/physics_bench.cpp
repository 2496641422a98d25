// One second of simulated play (60 frames, 50 physics steps) per iteration; the frames
// counter shows the time of one frame at 60 frames a second.
//
//   RawBullet/awake          500 boxes on a floor in a plain Bullet world (the floor of cost)
//   EngineCrates/awake       the same 500 bodies through the engine's physics
//   EngineAgents             50 agents wandering, no bodies (the agents' own cost)
//   EngineCratesAndAgents    both together: the frame to compare with raw + agents
//   EnemyLevel               twenty enemies walking and casting rays in a small level
// The "/sleep" variants let resting bodies sleep, as a real level does.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench_scenes.h"

namespace {

using physics_bench::kAgents;
using physics_bench::kCrates;

constexpr double kFrame = 1.0 / 60;
constexpr int kFramesPerSecond = 60;
constexpr int kStepsPerSecond = 50;

void perFrame(benchmark::State& state) {
    state.counters["frame"] = benchmark::Counter(kFramesPerSecond, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}

// A plain Bullet world with the engine's settings: the same broadphase, solver, shapes,
// friction and step.
class RawWorld {
public:
    explicit RawWorld(bool allowSleep) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        floor_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape_));
        floor_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floor_->setFriction(0.6f);
        world_.addRigidBody(floor_.get());
        btVector3 inertia;
        boxShape_.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kCrates; ++i) {
            float p[3];
            physics_bench::cratePosition(i, p);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape_, inertia);
            info.m_friction = 0.6f;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p[0], p[1], p[2])));
            if (!allowSleep) body->setActivationState(DISABLE_DEACTIVATION);
            world_.addRigidBody(body.get());
            bodies_.push_back(std::move(body));
        }
    }
    ~RawWorld() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        world_.removeRigidBody(floor_.get());
    }
    void step() { world_.stepSimulation(0.02f, 0, 0.02f); }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btBoxShape floorShape_{btVector3(30, 0.5f, 30)};
    btBoxShape boxShape_{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btRigidBody> floor_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

void RawBullet(benchmark::State& state) {
    RawWorld world(state.range(0) != 0);
    for (int i = 0; i < kStepsPerSecond * 3; ++i) world.step();  // settle, as the engine runs do
    for (auto _ : state)
        for (int i = 0; i < kStepsPerSecond; ++i) world.step();
    perFrame(state);
}

void runEngine(benchmark::State& state, engine::Engine& e) {
    for (int i = 0; i < kFramesPerSecond * 3; ++i) e.frame(kFrame);
    for (auto _ : state)
        for (int i = 0; i < kFramesPerSecond; ++i) e.frame(kFrame);
    perFrame(state);
}

void EngineCrates(benchmark::State& state) {
    auto e = physics_bench::crateScene(kCrates, 0, state.range(0) != 0);
    runEngine(state, *e);
}

void EngineAgents(benchmark::State& state) {
    auto e = physics_bench::crateScene(0, kAgents, true);
    runEngine(state, *e);
}

void EngineCratesAndAgents(benchmark::State& state) {
    auto e = physics_bench::crateScene(kCrates, kAgents, state.range(0) != 0);
    runEngine(state, *e);
}

void EnemyLevel(benchmark::State& state) {
    auto e = physics_bench::enemyLevel(static_cast<int>(state.range(0)));
    runEngine(state, *e);
    // Proof the enemies did their work: rays that reached the player, metres walked.
    auto work = physics_bench::enemyWork(*e);
    state.counters["sightings"] = benchmark::Counter(work.sightings, benchmark::Counter::kAvgIterations);
    state.counters["walked_m"] = benchmark::Counter(work.walked, benchmark::Counter::kAvgIterations);
}

auto name = [](benchmark::internal::Benchmark* b) { b->ArgName("sleep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond); };

}  // namespace

BENCHMARK(RawBullet)->Apply(name);
BENCHMARK(EngineCrates)->Apply(name);
BENCHMARK(EngineAgents)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineCratesAndAgents)->Apply(name);
BENCHMARK(EnemyLevel)->ArgName("enemies")->Arg(20)->Unit(benchmark::kMillisecond);
