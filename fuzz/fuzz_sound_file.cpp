// The sound-file decoder on arbitrary bytes: a clip within its limits, or one DataError.
#include <cstdlib>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_file.h"
#include "engine/core/data_error.h"

// libsndfile 1.2.0 keeps the Vorbis set-up of an OGG stream whose headers it rejects (a
// cut-short or damaged file): 5.7 KB per such file, inside the library. Our own memory is
// still checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto clip = engine::decodeSound(std::span<const std::uint8_t>(data, size), "fuzz.wav");
        if (!clip || clip->samples.empty() || (clip->channels != 1 && clip->channels != 2) ||
            clip->length() > engine::kMaxSoundFileSeconds)
            std::abort();
    } catch (const engine::DataError&) {
    }
    return 0;
}
