// The sound-definition reader on arbitrary bytes: a clip within its limits, or one
// DataError; never an allocation beyond the definition's sample budget.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"
#include "engine/core/data_error.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        nlohmann::json doc = engine::parseJsonText(fuzz::text(data, size), "fuzz.json");
        auto clip = engine::synthesize(doc, "fuzz.json", "");
        // A clip lasts at most 300 seconds at the highest rate the reader takes.
        if (!clip || clip->samples.size() > static_cast<std::size_t>(300) * 96000) std::abort();
    } catch (const engine::DataError&) {
    }
    return 0;
}
