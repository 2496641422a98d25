// Scenes for the physics benchmarks: crates on a floor, agents wandering between random
// points, and a small level with enemies that walk and look around with rays.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace physics_bench {

constexpr int kCrates = 500;
constexpr int kAgents = 50;
constexpr float kCrateSpacing = 2.0f;
constexpr int kCratesPerRow = 25;

// Where crate i rests on the floor (its centre).
void cratePosition(int i, float out[3]);

// An engine with physics and navigation and a loaded scene of `crates` resting crates
// and `agents` wandering agents on a 60 x 60 floor. With `allowSleep` false every body
// stays awake, the steady worst case.
std::unique_ptr<engine::Engine> crateScene(int crates, int agents, bool allowSleep);

// A level: a floor, 24 buildings, a player body, and `enemies` walking between random
// points, each casting a ray towards the player every physics step.
std::unique_ptr<engine::Engine> enemyLevel(int enemies);

// What the level's enemies did so far: rays that saw the player, metres walked.
struct EnemyWork {
    int sightings = 0;
    float walked = 0;
};
[[nodiscard]] EnemyWork enemyWork(engine::Engine& level);

}  // namespace physics_bench
