// Effects and help zones.
#include "game/level/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "game/core/tags.h"

// Callers pass a source the scene may have left unset, so null is simply skipped.
void SoundManager::PlayEffect(engine::AudioSource* effect) {
    if (!effect) return;
    if (effect->isPlaying()) effect->stop();
    effect->play();
}

void SoundTrigger::onTriggerStay(const engine::Collision& other) {
    if (!other.other || other.other->tag != tags::Player || wait) return;
    startRoutine(PlaySound(), "PlaySound");
}

engine::Routine SoundTrigger::PlaySound() {
    // Set before the pause, so that later onTriggerStay calls start no second routine. An empty
    // helpSFX still goes through the delay.
    wait = true;
    if (!helpSFX.empty()) {
        int i = engine().random().range(0, static_cast<int>(helpSFX.size()));
        if (auto& s = helpSFX[static_cast<std::size_t>(i)]) s->play();
    }
    co_await engine::WaitSeconds{nextSoundDelay};
    wait = false;
}
