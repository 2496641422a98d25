// The AudioSource's scene fields and handlers, and the values inspect can read from it.
#include "engine/audio/register_audio.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/scene/registry.h"

namespace engine {

namespace {

// What inspect reads of a playing source; a scene that tries to set it is told why not.
class PlaybackField final : public FieldAccess {
public:
    PlaybackField(std::string name, json (*get)(const AudioSource&)) : name_(std::move(name)), get_(get) {}
    void read(Component&, const json&, FieldReadContext& ctx) const override {
        ctx.fail("AudioSource." + name_ + " is read-only: it follows from playing, a scene cannot set it");
    }
    json write(const Component& c) const override { return get_(static_cast<const AudioSource&>(c)); }
    void copy(const Component&, Component&, const ObjectRemap&) const override {}

private:
    std::string name_;
    json (*get_)(const AudioSource&);
};

// A volume or a pitch: a number in its range, or one message saying which range.
class RangedField final : public FieldAccess {
public:
    RangedField(float AudioSource::*member, float lo, float hi, std::string rule)
        : member_(member), lo_(lo), hi_(hi), rule_(std::move(rule)) {}
    void read(Component& c, const json& v, FieldReadContext& ctx) const override {
        float value = 0;
        FieldCodec<float>::read(value, v, ctx);
        if (value < lo_ || value > hi_) ctx.fail(rule_);
        static_cast<AudioSource&>(c).*member_ = value;
    }
    json write(const Component& c) const override { return static_cast<const AudioSource&>(c).*member_; }
    void copy(const Component& from, Component& to, const ObjectRemap&) const override {
        static_cast<AudioSource&>(to).*member_ = static_cast<const AudioSource&>(from).*member_;
    }

private:
    float AudioSource::*member_;
    float lo_, hi_;
    std::string rule_;
};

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
    info.fields["volume"] = std::make_unique<RangedField>(&AudioSource::volume, 0.0f, 1.0f, "a volume is from 0 to 1");
    info.fields["pitch"] = std::make_unique<RangedField>(&AudioSource::pitch, 0.0f, 3.0f, "a pitch is from 0 to 3");
    info.fieldOrder.insert(info.fieldOrder.begin() + 2, {"volume", "pitch"});
    auto readOnly = [&info](const char* name, json (*get)(const AudioSource&)) {
        info.fields[name] = std::make_unique<PlaybackField>(name, get);
        info.fieldOrder.emplace_back(name);
    };
    readOnly("isPlaying", [](const AudioSource& s) { return json(s.isPlaying()); });
    readOnly("isPaused", [](const AudioSource& s) { return json(s.isPaused()); });
    readOnly("time", [](const AudioSource& s) { return json(s.time()); });
}

}  // namespace engine
