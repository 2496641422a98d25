// The player's own options, kept in the stored settings beside the progress keys:
//
//   "musicVolume"     int 0..100, default 100   the music's volume
//   "effectsVolume"   int 0..100, default 100   every other sound's volume
//   "feedback"        int 0 or 1, default 1     vibration: a controller's motors, a phone's
//                                               buzzer (see vibrate)
//   "graphicsQuality" int 0 low, 1 high         shadows and water detail; default 1 on the
//                                               desktop, 0 on a phone
//   "showFrameRate"   int 0 or 1, default 0     the frame figures stay on screen
//
// A stored value out of its range is used as the default, with one log line; the store
// itself is left as it is.
#pragma once

#include <string_view>

namespace engine {
class Engine;
}

namespace player_options {

enum class Option { MusicVolume, EffectsVolume, Feedback, GraphicsQuality, ShowFrameRate };

[[nodiscard]] std::string_view key(Option o);
[[nodiscard]] int get(engine::Engine& e, Option o);
// Stores the value (clamped to its range) and applies every option at once.
void set(engine::Engine& e, Option o, int value);
// Puts the stored options into effect: the volumes, the frame figures.
void apply(engine::Engine& e);
// A buzz in the player's hands (a hit taken, a robot destroyed), when "feedback" is on.
void vibrate(engine::Engine& e, float strength, double seconds);

}  // namespace player_options
