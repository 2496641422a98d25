// Reading and writing replay files.
#include "engine/input/replay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/data_error.h"
#include "engine/input/desktop_mapping.h"
#include "engine/scene/scene_loader.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Takes a double so the test comes before narrowing: 1e39 is finite as a double but not as a
// float.
bool fitsFloat(double d) { return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max(); }

// What the recorder writes for a value: never a non-finite number (JSON has none; the
// library would write null, which no replay reads).
float finiteValue(float v) {
    // NaN is handled first because std::clamp would pass it through; infinities become the largest
    // finite float of their sign.
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

// Reads the members of one event and turns every fault into a DataError that says where it is.
// `at` is the event's JSON pointer, so a bad "down" in the fourth event is reported at "/3/down".
// It only refers to the file name and the event, so both must outlive it.
struct EventReader {
    std::string_view file;
    std::string at;
    const json& e;

    [[noreturn]] void fail(const std::string& key, const std::string& reason) const {
        // An empty key points the error at the event as a whole, for faults that belong to no
        // single member.
        throw DataError(std::string(file), at + (key.empty() ? "" : "/" + key), reason);
    }
    const json& need(const char* key) const {
        // Must come before the lookup: operator[] on a const json object has no defined result for
        // a missing key.
        if (!e.contains(key)) fail("", std::string("missing \"") + key + "\"");
        return e[key];
    }
    std::string string(const char* key) const {
        const json& v = need(key);
        if (!v.is_string() || v.get<std::string>().empty()) fail(key, "expected a non-empty string");
        return v.get<std::string>();
    }
    bool boolean(const char* key) const {
        const json& v = need(key);
        if (!v.is_boolean()) fail(key, "expected true or false");
        return v.get<bool>();
    }
    // Values are kept as floats, so a number beyond float range would become infinite
    // (and a recording of the run could not be read back): it is refused.
    float number(const char* key) const {
        const json& v = need(key);
        if (!v.is_number()) fail(key, "expected a number");
        if (!fitsFloat(v.get<double>())) fail(key, "a number from -3.4e38 to 3.4e38 is expected");
        return v.get<float>();
    }
};

// Used to count the kinds an event names, so a new kind has to be listed here as well as in the
// branches of parseReplay.
const char* kKinds[] = {"key", "axis", "button", "click", "slider", "tap", "inspect", "touch", "pad"};

Vec2 pixelOf(const EventReader& r, const char* key) {
    const json& p = r.need(key);
    // The shape and types are tested before any get, and the range as doubles, so neither a wrong
    // type nor an overflow reaches the floats below.
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() || !fitsFloat(p[0].get<double>()) ||
        !fitsFloat(p[1].get<double>()))
        r.fail(key, "expected [x, y] in pixels");
    return {p[0].get<float>(), p[1].get<float>()};
}

const char* phaseName(InputEvent::Phase p) {
    switch (p) {
        case InputEvent::Phase::Down: return "down";
        case InputEvent::Phase::Move: return "move";
        case InputEvent::Phase::Up: return "up";
    }
    return "down";
}

// Reads a finger event. "id" is optional; without it the pointer stays 0, the same as the mouse.
void readTouch(const EventReader& r, InputEvent& ev) {
    ev.kind = InputEvent::Kind::Touch;
    ev.pixel = pixelOf(r, "touch");
    std::string phase = r.string("phase");
    if (phase == "down") ev.phase = InputEvent::Phase::Down;
    else if (phase == "move") ev.phase = InputEvent::Phase::Move;
    else if (phase == "up") ev.phase = InputEvent::Phase::Up;
    else r.fail("phase", "expected \"down\", \"move\" or \"up\", got \"" + phase + "\"");
    if (r.e.contains("id")) {
        const json& id = r.e["id"];
        // An unsigned value too large for long long turns negative in the conversion and is
        // refused by the same test. A fraction such as 1.0 is not an integer here.
        if (!id.is_number_integer() || id.get<long long>() < 0 || id.get<long long>() > 99)
            r.fail("id", "expected a finger number from 0 to 99");
        ev.pointer = static_cast<int>(id.get<long long>());
    }
}

// The control's name decides which member must follow: "value" for a stick or trigger, "held" for
// a button. Only that one is added to `allowed`, so a stick event with "held" is refused by the
// caller.
void readPad(const EventReader& r, InputEvent& ev, std::vector<std::string>& allowed) {
    ev.kind = InputEvent::Kind::Pad;
    ev.name = r.string("pad");
    if (isPadAxisName(ev.name)) {
        ev.value = r.number("value");
        allowed.push_back("value");
    } else if (isPadButtonName(ev.name)) {
        ev.down = r.boolean("held");
        allowed.push_back("held");
    } else {
        r.fail("pad", "unknown controller input \"" + ev.name +
                          "\" (sticks LeftX, LeftY, RightX, RightY, triggers LeftTrigger, RightTrigger, buttons A, B, "
                          "X, Y, Start, Back, DPadUp, DPadDown, DPadLeft, DPadRight)");
    }
}

}  // namespace

// Reads the whole list or throws at the first fault; no partial list is returned. Each event
// passes the same steps: one time, one kind, that kind's members, then a check for leftovers.
std::vector<InputEvent> parseReplay(const json& doc, std::string_view file) {
    if (!doc.is_array()) throw DataError(std::string(file), "", "a replay is a JSON array of events");
    std::vector<InputEvent> out;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        // Made before the type check so that even an entry that is no object is reported with its
        // index.
        EventReader r{file, "/" + std::to_string(i), doc[i]};
        if (!doc[i].is_object()) r.fail("", "expected an event object");
        InputEvent ev;
        bool hasT = doc[i].contains("t"), hasFrame = doc[i].contains("frame");
        // Equal flags mean both or neither was given, and both cases are refused.
        if (hasT == hasFrame) r.fail("", "an event gives either \"t\" or \"frame\"");
        if (hasT) {
            ev.t = r.number("t");
            if (ev.t < 0) r.fail("t", "time must not be negative");
        } else {
            const json& f = doc[i]["frame"];
            // The library keeps a parsed 5 as unsigned but a 5 built from an int in code as
            // signed; both forms are accepted.
            if (!f.is_number_unsigned() && !(f.is_number_integer() && f.get<long long>() >= 0))
                r.fail("frame", "expected a frame number (0 or more)");
            ev.frame = f.get<std::uint64_t>();
        }
        int kinds = 0;
        for (const char* k : kKinds) kinds += doc[i].contains(k) ? 1 : 0;
        // Because exactly one kind is present, the order of the branches below does not matter and
        // the last one can only be "inspect".
        if (kinds != 1)
            r.fail("", "an event has exactly one of key, axis, button, click, slider, tap, touch, pad, inspect");
        std::vector<std::string> allowed = {"t", "frame"};
        if (doc[i].contains("key")) {
            ev.kind = InputEvent::Kind::Key;
            // string() has already proved that the member is text, which the get in the error
            // message relies on.
            auto k = keyFromName(r.string("key"));
            if (!k) r.fail("key", "unknown key \"" + doc[i]["key"].get<std::string>() + "\"");
            ev.key = *k;
            ev.down = r.boolean("down");
            allowed.insert(allowed.end(), {"key", "down"});
        } else if (doc[i].contains("axis")) {
            ev.kind = InputEvent::Kind::Axis;
            ev.name = r.string("axis");
            ev.value = r.number("value");
            allowed.insert(allowed.end(), {"axis", "value"});
        } else if (doc[i].contains("button")) {
            ev.kind = InputEvent::Kind::Button;
            ev.name = r.string("button");
            ev.down = r.boolean("held");
            allowed.insert(allowed.end(), {"button", "held"});
        } else if (doc[i].contains("click")) {
            ev.kind = InputEvent::Kind::Click;
            ev.name = r.string("click");
            allowed.push_back("click");
        } else if (doc[i].contains("slider")) {
            ev.kind = InputEvent::Kind::Slider;
            ev.name = r.string("slider");
            ev.value = r.number("value");
            allowed.insert(allowed.end(), {"slider", "value"});
        } else if (doc[i].contains("tap")) {
            ev.kind = InputEvent::Kind::Tap;
            ev.pixel = pixelOf(r, "tap");
            allowed.push_back("tap");
        } else if (doc[i].contains("touch")) {
            readTouch(r, ev);
            allowed.insert(allowed.end(), {"touch", "phase", "id"});
        } else if (doc[i].contains("pad")) {
            // Adds its own second member to `allowed`, so only "pad" itself is left to add.
            readPad(r, ev, allowed);
            allowed.push_back("pad");
        } else {
            ev.kind = InputEvent::Kind::Inspect;
            ev.name = r.string("inspect");
            allowed.push_back("inspect");
        }
        // Extra members are errors rather than ignored, so a misspelt name cannot pass silently:
        // {"t": 1, "click": "Play", "held": true} fails at "/0/held".
        for (auto it = doc[i].begin(); it != doc[i].end(); ++it)
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
                r.fail(it.key(), "unknown key \"" + it.key() + "\" for this event");
        out.push_back(std::move(ev));
    }
    return out;
}

// Errors carry shownName, not the path the file was read from.
std::vector<InputEvent> readReplayFile(const std::filesystem::path& file, std::string_view shownName) {
    return parseReplay(readJsonFile(file, shownName), shownName);
}

// Writes the member names that parseReplay reads, so the two must change together.
json replayJson(const std::vector<InputEvent>& events) {
    json a = json::array();
    for (const auto& e : events) {
        json o;
        // Exactly one of the two is written, as the reader demands, and the frame wins. Times are
        // rounded to microseconds, 1.23456789 to 1.234568, and a non-finite one becomes 0.
        if (e.frame) o["frame"] = *e.frame;
        else o["t"] = std::isfinite(e.t) ? std::round(e.t * 1e6) / 1e6 : 0.0;
        switch (e.kind) {
            case InputEvent::Kind::Key: o["key"] = std::string(keyName(e.key)), o["down"] = e.down; break;
            case InputEvent::Kind::Axis: o["axis"] = e.name, o["value"] = finiteValue(e.value); break;
            case InputEvent::Kind::Button: o["button"] = e.name, o["held"] = e.down; break;
            case InputEvent::Kind::Click: o["click"] = e.name; break;
            case InputEvent::Kind::Slider: o["slider"] = e.name, o["value"] = finiteValue(e.value); break;
            case InputEvent::Kind::Tap: o["tap"] = json::array({finiteValue(e.pixel.x), finiteValue(e.pixel.y)}); break;
            case InputEvent::Kind::Inspect: o["inspect"] = e.name; break;
            case InputEvent::Kind::Touch:
                o["touch"] = json::array({finiteValue(e.pixel.x), finiteValue(e.pixel.y)});
                o["phase"] = phaseName(e.phase);
                // Written even for pointer 0, although the reader would assume it.
                o["id"] = e.pointer;
                break;
            case InputEvent::Kind::Pad:
                o["pad"] = e.name;
                // The event does not say whether its control is a button; the name decides, by the
                // same test as in readPad, so the member written is the one the reader will ask
                // for.
                if (isPadButtonName(e.name)) o["held"] = e.down;
                else o["value"] = finiteValue(e.value);
                break;
        }
        a.push_back(std::move(o));
    }
    return a;
}

ReplayPlayer::ReplayPlayer(std::vector<InputEvent> events) : events_(std::move(events)) {}

// Hands over each event once: next_ only moves forward, so frames and times are expected to grow
// from call to call.
std::vector<InputEvent> ReplayPlayer::due(std::uint64_t frame, double realTime) {
    std::vector<InputEvent> out;
    // Events stay in file order; one whose time has not come holds back those after it.
    while (next_ < events_.size()) {
        const InputEvent& e = events_[next_];
        // "At or before" means that an event whose frame was skipped still comes, late. The small
        // margin absorbs rounding in a summed clock: an event at 0.5 is due at 0.4999999999.
        bool isDue = e.frame ? *e.frame <= frame : e.t <= realTime + 1e-9;
        if (!isDue) break;
        out.push_back(e);
        ++next_;
    }
    return out;
}

}  // namespace engine
