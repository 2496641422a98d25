// The AudioSource component: plays its clip (play restarts it from the beginning), pauses
// and resumes it, stops it, and plays other clips once on top. Positions run on the audio
// clock: real time, unscaled by the game's time scale, held by the global pause; pitch
// plays faster or slower, so a clip that does not loop ends after length / pitch seconds.
// A disabled source, or one whose object is switched off, is silent and cannot play.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/component.h"
#include "engine/scene/event.h"

namespace engine {

class Audio;

class AudioSource : public Component {
public:
    // Designer-set fields; code may change them at any time, a playing sound follows.
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1;  // 0..1
    float pitch = 1;   // 0 or more
    // Plays whenever the source comes on: when its scene starts, and each time its
    // object is switched on or the source is enabled again.
    bool playOnStart = false;
    Event onEnded;  // fired when the clip runs to its end by itself (not on stop)

    void play();
    void pause();
    void unPause();
    void stop();
    void playOneShot(std::shared_ptr<const AudioClip> other, float volumeScale = 1);

    // True while the clip or a one-shot sounds; false when paused or stopped.
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPaused() const { return paused_; }
    // Seconds into the clip (to nine decimals, as frame times do not add up exactly);
    // 0 when stopped.
    [[nodiscard]] double time() const { return main_.clip ? std::round(main_.position * 1e9) / 1e9 : 0.0; }
    void setTime(double seconds);
    [[nodiscard]] std::size_t oneShotCount() const { return oneShots_.size(); }

    // The audio clock moved on by `seconds`; the Audio system calls it for live sources.
    void advance(double seconds);
    // The Audio system changed device: start what sounds again on the new one.
    void restartVoices();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Audio;  // steps only the sources that sound
    struct Voice {
        std::shared_ptr<const AudioClip> clip;  // null: not playing
        double position = 0;
        float volumeScale = 1;
        VoiceId id = 0;
    };
    [[nodiscard]] VoiceParams paramsFor(const Voice& v, bool looping) const;
    // The settings as the device should have them: volume with its group's, pitch, loop.
    [[nodiscard]] VoiceParams currentParams() const;
    [[nodiscard]] bool silent() const { return !main_.clip && oneShots_.empty(); }
    [[nodiscard]] bool canPlay(const char* what) const;
    [[nodiscard]] AudioDevice* device() const;
    void start(Voice& v, bool looping);
    void silence(Voice& v);
    void syncParams();

    static constexpr std::size_t kOneShotRoom = 4;
    Voice main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    std::uint64_t startedFrame_ = 0;
    VoiceParams sent_;
    Audio* audio_ = nullptr;  // set while the source is live
};

}  // namespace engine
