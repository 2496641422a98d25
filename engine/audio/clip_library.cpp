// Clip names resolved through the definition tables and the sound files of the content
// folder.
#include "engine/audio/clip_library.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "engine/audio/sound_file.h"
#include "engine/scene/scene_list.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/read_context.h"

namespace engine {

using json = nlohmann::json;

namespace {
// Turns clip names into shared clips. The definition tables are read when first needed, by a name
// not yet cached or by definedNames(), and a definition wins over a sound file of the same name. A
// clip is cached under the name it was asked by until forgetUnused() or keepSamples() drops it; a
// name that fails is not cached.
constexpr std::string_view kFormat = "bayguard-audio/1";

bool hasSoundExtension(const std::string& name) {
    // The comparison is exact, so "fire.WAV" counts as having no sound extension and soundFile()
    // goes on to look for "fire.WAV.wav".
    const std::string ext = std::filesystem::path(name).extension().string();
    return ext == ".wav" || ext == ".ogg" || ext == ".flac";
}

}  // namespace

struct ClipLibrary::Impl {
    struct Definition {
        std::string file;
        // Where the definition stands in its table, handed to the synthesiser along with the file.
        std::string pointer;
        json def;
    };
    std::filesystem::path contentDir;
    bool tablesRead = false;
    bool keepSamples = true;
    std::map<std::string, Definition, std::less<>> definitions;
    // The transparent std::less<> lets clip() look up a string_view without building a string for
    // each hit.
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;

    void readTables() {
        if (tablesRead) return;
        std::filesystem::path dir = contentDir / "audio";
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        if (!contentDir.empty() && std::filesystem::is_directory(dir, ec))
            for (const auto& e : std::filesystem::directory_iterator(dir, ec))
                if (e.path().extension() == ".json") files.push_back(e.path());
        // Directory order is unspecified. Sorting fixes which of two tables defining the same clip
        // is read first, and so which one the duplicate error blames.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) readTable(f);
        tablesRead = true;
    }

    void readTable(const std::filesystem::path& file) {
        std::string shown = shownPath(file);
        json doc = readJsonFile(file, shown);
        if (!doc.is_object()) throw DataError(shown, "", "expected a table of clips (an object)");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "format" && it.key() != "clips")
                throw DataError(shown, "/" + pointerStep(it.key()), "unknown key \"" + it.key() + "\"; expected format, clips");
        if (!doc.contains("format") || doc["format"] != kFormat)
            throw DataError(shown, "/format", "expected \"format\": \"bayguard-audio/1\"");
        if (!doc.contains("clips") || !doc["clips"].is_object())
            throw DataError(shown, "/clips", "expected an object of clip definitions by name");
        for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it) {
            std::string pointer = "/clips/" + pointerStep(it.key());
            if (auto old = definitions.find(it.key()); old != definitions.end())
                throw DataError(shown, pointer, "clip \"" + it.key() + "\" is already defined in " + old->second.file);
            definitions.emplace(it.key(), Definition{shown, pointer, *it});
        }
    }

    // The file a name leads to: "sfx/fire.ogg" as it stands, "sfx/fire" as the first of
    // sfx/fire.wav and sfx/fire.ogg there is; empty for none.
    [[nodiscard]] std::filesystem::path soundFile(const std::string& name) const {
        if (contentDir.empty()) return {};
        std::error_code ec;
        std::filesystem::path named = contentDir / name;
        if (hasSoundExtension(name))
            return std::filesystem::is_regular_file(named, ec) ? named : std::filesystem::path();
        // The order decides when both files exist: .wav wins. A .flac file is found only by its
        // full name.
        for (const char* e : {".wav", ".ogg"}) {
            std::filesystem::path file = named;
            // Appended rather than set with replace_extension(), so a dot in the name survives:
            // "sfx/step.2" gives "sfx/step.2.wav", not "sfx/step.wav".
            file += e;
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
        return {};
    }

    std::shared_ptr<const AudioClip> make(std::string_view name) {
        std::string n(name);
        // A leading slash would make contentDir / name drop the content folder. The test for ".."
        // covers the whole text, so "sfx/a..b" is refused too.
        if (n.empty() || n.front() == '/' || n.find("..") != std::string::npos || n.find('\\') != std::string::npos)
            throw MissingAudioClip(n, "", "a sound clip is named by its path under the content folder, like \"sfx/fire\"");
        readTables();
        std::shared_ptr<AudioClip> clip;
        if (auto d = definitions.find(n); d != definitions.end()) {
            clip = synthesize(d->second.def, d->second.file, d->second.pointer);
        } else {
            std::filesystem::path file = soundFile(n);
            if (file.empty())
                throw MissingAudioClip(n, "", "no sound clip \"" + n + "\": no definition in " +
                                                  shownPath(contentDir / "audio") + "/*.json and no file " +
                                                  shownPath(contentDir / n) + (hasSoundExtension(n) ? "" : ".wav or .ogg"));
            clip = readSoundFile(file, shownPath(file));
        }
        // The name as asked for, extension included, so "sfx/fire" and "sfx/fire.wav" are two
        // separate clips even when they lead to one file.
        clip->name = n;
        // Done while the clip is still mutable and unshared; it goes out as const, with its length
        // kept.
        if (!keepSamples) clip->letGoOfSamples();
        return clip;
    }
};

ClipLibrary::ClipLibrary(std::filesystem::path contentDir) : impl_(std::make_unique<Impl>()) {
    impl_->contentDir = std::move(contentDir);
}

ClipLibrary::~ClipLibrary() = default;

std::shared_ptr<const AudioClip> ClipLibrary::clip(std::string_view name) {
    if (auto it = impl_->clips.find(name); it != impl_->clips.end()) return it->second;
    auto c = impl_->make(name);
    impl_->clips.emplace(std::string(name), c);
    return c;
}

void ClipLibrary::forgetUnused() {
    std::erase_if(impl_->clips, [&](const auto& kv) {
        // A count of 1 means that only this map holds the clip. Clips from the tables stay
        // whatever their count.
        return kv.second.use_count() == 1 && !impl_->definitions.count(kv.first);
    });
}

void ClipLibrary::keepSamples(bool keep) {
    // Compared with the old setting before it is overwritten. Clearing drops only the library's
    // own references: a source holding a clip without samples keeps that clip, while the next
    // request by name makes a new one.
    if (keep && !impl_->keepSamples) impl_->clips.clear();
    impl_->keepSamples = keep;
}

std::vector<std::string> ClipLibrary::definedNames() {
    impl_->readTables();
    std::vector<std::string> out;
    for (const auto& [n, d] : impl_->definitions) out.push_back(n);
    return out;
}

std::shared_ptr<const AudioClip> inlineClip(const json& definition, const std::string& file, const std::string& pointer) {
    auto clip = synthesize(definition, file, pointer);
    // The clip has no name and never enters the library, so each call makes a new one; this text
    // is what the field codec writes back.
    clip->inlineSource = definition.dump();
    return clip;
}

}  // namespace engine
