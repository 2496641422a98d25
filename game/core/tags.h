// Tags that carry rules in the game's scenes.
#pragma once

namespace tags {

inline constexpr const char* GameController = "GameController";   // the level controller's object
inline constexpr const char* LevelController = "LevelController"; // the rescue controller's object
inline constexpr const char* Player = "Player";                   // the player's forms
inline constexpr const char* Walker = "Walker";                   // civilians' walking figures
inline constexpr const char* Car = "Car";                         // enemy shots show a hit but do no damage
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Weapon = "Weapon";
inline constexpr const char* Water = "water";
inline constexpr const char* WaterCollider = "waterCollider";
inline constexpr const char* City = "city";

}  // namespace tags
