// Registers the animation facility's component types (Animator) for scene files.
#pragma once

namespace engine {

// Safe to call more than once; the first call does the work.
void registerAnimTypes();

}  // namespace engine
