// The records a level scene's controller holds: one per level, the panels, the sounds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Text;
class AudioSource;
struct AudioClip;
}  // namespace engine

// One level: its own content, where the player starts, what it asks and how long it runs.
struct Level_Data {
    static constexpr bool kIsRecord = true;
    engine::Ref<engine::GameObject> LevelObject;
    engine::Ref<engine::GameObject> SpawnPoint;
    int Objective = 0;
    bool isTimeBased = false;
    float LevelTime = 0;
    std::string Instruction;
    std::vector<std::optional<std::string>> objectiveDescription;  // step n at n - 1; may be null
    bool isRescueLevel = false;
};

// The level scene's panels.
struct Game_Dialogues {
    static constexpr bool kIsRecord = true;
    engine::Ref<engine::GameObject> LevelComplete;
    engine::Ref<engine::GameObject> FinalComplete;
    engine::Ref<engine::GameObject> LevelFailed;
    engine::Ref<engine::GameObject> Instruction_Panel;
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::GameObject> Timer;
    engine::Ref<engine::Text> Timer_txt;
    engine::Ref<engine::Text> InstructionText;
};

// The level's sound sources.
struct SFX_Objects {
    static constexpr bool kIsRecord = true;
    engine::Ref<engine::GameObject> Background_SFX;
    engine::Ref<engine::AudioSource> FXAudioSource;
    std::shared_ptr<const engine::AudioClip> LevelCompleteSFX;
    std::shared_ptr<const engine::AudioClip> LevelFailedSFX;
    engine::Ref<engine::GameObject> CoundDownSFX;
};
