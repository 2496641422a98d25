// OpenAL voices: one buffer per clip, a pool of sources, and the global pause. OpenAL's
// headers stay in this file.
#include "engine/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <map>
#include <vector>

namespace engine {

// Plays voices on pooled OpenAL sources, with one buffer per clip shared by its voices. play()
// finds or fills the buffer, takes a source and files the voice under a new id; stop() returns the
// source to the pool, and update() deletes buffers whose clip is gone. A voice is held while
// either its own pause or the global one is on. OpenAL calls act on the current context, so the
// device makes its own current before it touches sources or buffers.
struct OpenAlDevice::Impl {
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };
    struct Voice {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip;  // keeps the buffer's clip alive while it plays
        bool paused = false;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback devices only
    std::map<const AudioClip*, Buffer> buffers;
    std::map<VoiceId, Voice> voices;
    std::vector<ALuint> freeSources;
    VoiceId next = 1;
    bool allPaused = false;

    ~Impl() {
        if (context) {
            current();
            // Sources go before buffers, since OpenAL refuses to delete a buffer that is still
            // attached to a source.
            for (auto& [id, v] : voices) {
                alSourceStop(v.source);
                alDeleteSources(1, &v.source);
            }
            if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
            for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
            // A context has to be released before it can be destroyed, and the device can close
            // only after its context is gone.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // Several engines may each hold a device; whichever is used makes its context current.
    void current() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    ALuint buffer(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end() && !it->second.clip.expired()) return it->second.id;
        if (it != buffers.end()) {  // an old clip's address came back: its buffer is stale
            alDeleteBuffers(1, &it->second.id);
            buffers.erase(it);
        }
        ALuint id = 0;
        // Reading the error also clears it, so an older one is not blamed on the calls below.
        alGetError();
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(id, format, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)),
                     clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        // Filed only after the upload worked, so a failed clip is tried afresh at its next play.
        buffers[clip.get()] = {clip, id};
        return id;
    }

    ALuint source() {
        // A pooled source still has the flat-sound settings made below; play() sets its buffer,
        // gain, pitch, looping and offset anew.
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        // OpenAL limits how many sources there are. The 0 travels up through play() as "no voice
        // left".
        if (alGetError() != AL_NO_ERROR) return 0;
        // Flat sound: no position, no distance fall-off.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        return s;
    }

    static void apply(ALuint s, const VoiceParams& p) {
        alSourcef(s, AL_GAIN, std::clamp(p.volume, 0.0f, 1.0f));
        alSourcef(s, AL_PITCH, std::max(p.pitch, 0.0f));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }

    // Resumes a held voice, or starts one that waited for the global pause; a voice that
    // already ran to its end stays silent rather than starting over.
    static void resume(ALuint s) {
        // Preset to stopped, so if the query fails nothing is started.
        ALint state = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(s);
    }

    Voice* find(VoiceId id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
};

OpenAlDevice::OpenAlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlDevice::~OpenAlDevice() = default;

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        if (error) *error = "OpenAL could not open the default output";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        if (error) *error = "OpenAL could not make a context on the default output";
        // Leaving here destroys impl, whose destructor closes the device already opened.
        return nullptr;
    }
    impl->current();
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::openLoopback(int sampleRate, std::string* error) {
    // Looked up at run time, so an OpenAL without the loopback extension ends in an error text
    // here.
    auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoop || !render) {
        if (error) *error = "this OpenAL has no loopback devices";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->device = openLoop(nullptr);
    if (!impl->device) {
        if (error) *error = "OpenAL could not open a loopback device";
        return nullptr;
    }
    // Mono matters to render(): it passes the span's size as the frame count, and with one channel
    // a frame is one float, so 512 floats take 512 frames.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, 0};
    impl->context = alcCreateContext(impl->device, attrs);
    if (!impl->context) {
        if (error) *error = "OpenAL could not make a mono float context at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    // Set on loopback devices alone; render() returns false where it is null.
    impl->renderSamples = render;
    impl->current();
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

std::string OpenAlDevice::deviceName() const {
    const ALCchar* n = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return n ? n : "OpenAL";
}

VoiceId OpenAlDevice::play(const std::shared_ptr<const AudioClip>& clip, double offset, const VoiceParams& params) {
    // A clip whose samples were let go gets no voice, and AudioSource::start() does not report
    // that as a failure.
    if (!clip || clip->samples.empty()) return 0;
    impl_->current();
    ALuint buffer = impl_->buffer(clip);
    if (!buffer) return 0;
    ALuint s = impl_->source();
    if (!s) return 0;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    Impl::apply(s, params);
    // Set after the buffer, because the offset is measured in it; on a source not yet playing it
    // takes effect at the next alSourcePlay().
    alSourcef(s, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offset, 0.0, clip->length())));
    // Under the global pause the source stays in its initial state, which resume() recognises when
    // the pause is lifted.
    if (!impl_->allPaused) alSourcePlay(s);
    VoiceId id = impl_->next++;
    impl_->voices[id] = {s, clip, false};
    return id;
}

void OpenAlDevice::set(VoiceId voice, const VoiceParams& params) {
    if (Impl::Voice* v = impl_->find(voice)) {
        impl_->current();
        Impl::apply(v->source, params);
    }
}

void OpenAlDevice::pause(VoiceId voice, bool paused) {
    Impl::Voice* v = impl_->find(voice);
    if (!v || v->paused == paused) return;
    impl_->current();
    // Recorded even under the global pause. After pauseAll(true), pause(3, true) and
    // pauseAll(false), voice 3 is still held until pause(3, false).
    v->paused = paused;
    if (paused) alSourcePause(v->source);
    else if (!impl_->allPaused) Impl::resume(v->source);
}

void OpenAlDevice::stop(VoiceId voice) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    impl_->current();
    // Rewound, a pooled source reads as never played, which resume() relies on.
    alSourceRewind(it->second.source);
    // Detached so that the buffer can be deleted once its clip is gone.
    alSourcei(it->second.source, AL_BUFFER, 0);
    impl_->freeSources.push_back(it->second.source);
    // Drops the voice's hold on the clip; if it was the last one, the next update() deletes the
    // buffer.
    impl_->voices.erase(it);
}

void OpenAlDevice::pauseAll(bool paused) {
    if (impl_->allPaused == paused) return;
    impl_->current();
    impl_->allPaused = paused;
    for (auto& [id, v] : impl_->voices) {
        // A voice paused by itself is already held, and must stay so when the global pause lifts.
        if (v.paused) continue;
        if (paused) alSourcePause(v.source);
        else Impl::resume(v.source);
    }
}

void OpenAlDevice::update() {
    impl_->current();
    for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
        // A clip still in a voice cannot have expired, so a buffer in use is never deleted here.
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        alDeleteBuffers(1, &it->second.id);
        it = impl_->buffers.erase(it);
    }
}

bool OpenAlDevice::render(std::span<float> out) {
    if (!impl_->renderSamples) return false;
    impl_->current();
    impl_->renderSamples(impl_->device, out.data(), static_cast<ALCsizei>(out.size()));
    return true;
}

bool OpenAlDevice::sounding(VoiceId voice) const {
    auto it = impl_->voices.find(voice);
    // Being in the map is not enough: a voice that ran to its end stays there until stop(), so the
    // source's state decides.
    if (it == impl_->voices.end()) return false;
    impl_->current();
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace engine
