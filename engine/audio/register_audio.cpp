// The AudioSource's scene fields and handlers, and the values inspect can read from it.
#include "engine/audio/register_audio.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/scene/checked_field.h"
#include "engine/scene/registry.h"

namespace engine {

namespace {

void playOneShotByName(AudioSource& s, const Arg& arg) {
    const auto* name = std::get_if<std::string>(&arg);
    if (!name) {
        s.engine().log().print("audio: {}: AudioSource.PlayOneShot needs a clip name", s.gameObject().path());
        return;
    }
    try {
        s.playOneShot(loadAudioClipAsset(s.engine(), *name));
    } catch (const DataError& e) {
        s.engine().log().print("audio: {}: PlayOneShot: {}", s.gameObject().path(), e.what());
    }
}

}  // namespace

void registerAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    auto source = registerType<AudioSource>("AudioSource")
                      .field("clip", &AudioSource::clip)
                      .field("loop", &AudioSource::loop)
                      .field("playOnStart", &AudioSource::playOnStart)
                      .field("onEnded", &AudioSource::onEnded)
                      .method("Play", &AudioSource::play)
                      .method("Stop", &AudioSource::stop)
                      .method("Pause", &AudioSource::pause)
                      .method("UnPause", &AudioSource::unPause)
                      .method("PlayOneShot", ArgKind::String, playOneShotByName);
    TypeInfo& info = source.info();
    // A volume or a pitch: a number in its range, or one message saying which range.
    using Ranged = CheckedField<AudioSource, float>;
    info.fields["volume"] = std::make_unique<Ranged>(&AudioSource::volume, within(0, 1, "a volume is from 0 to 1"));
    info.fields["pitch"] = std::make_unique<Ranged>(&AudioSource::pitch, within(0, 3, "a pitch is from 0 to 3"));
    info.fieldOrder.insert(info.fieldOrder.begin() + 2, {"volume", "pitch"});
    // What inspect reads of a playing source; a scene that tries to set it is told why not.
    addReadOnly<AudioSource>(source, "isPlaying", [](const AudioSource& s) { return json(s.isPlaying()); });
    addReadOnly<AudioSource>(source, "isPaused", [](const AudioSource& s) { return json(s.isPaused()); });
    addReadOnly<AudioSource>(source, "time", [](const AudioSource& s) { return json(s.time()); });
}

}  // namespace engine
