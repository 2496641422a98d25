// Registers the audio facility's component types (AudioSource) for scene files.
#pragma once

namespace engine {

// Safe to call more than once; the first call does the work.
void registerAudioTypes();

}  // namespace engine
