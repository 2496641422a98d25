// The level scene's sound effect player: the one-shot effects the rest of the level
// asks for by name, each restarted rather than layered on a second request.
#pragma once

#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

class SoundManager : public engine::Component {
public:
    engine::Ref<engine::AudioSource> fireSound;
    engine::Ref<engine::AudioSource> targetNutralized;
    engine::Ref<engine::AudioSource> TargetLocked;
    engine::Ref<engine::AudioSource> Blast;
    engine::Ref<engine::AudioSource> transformingSound;

    // The newest level scene's player (empty once its scene is gone).
    static SoundManager* Instance() { return _instance.get(); }
    // Stops the effect if it is playing, then plays it from the beginning.
    void PlayEffect(engine::AudioSource* effect);

protected:
    void onStart() override { _instance = this; }

private:
    static inline engine::Ref<SoundManager> _instance;
};

// A zone that plays a random help sound while the player stays in it, at most once
// per `nextSoundDelay` seconds of game time.
class SoundTrigger : public engine::Component {
public:
    std::vector<engine::Ref<engine::AudioSource>> helpSFX;
    bool wait = false;
    float nextSoundDelay = 5;

protected:
    void onTriggerStay(const engine::Collision& other) override;

private:
    engine::Routine PlaySound();
};
