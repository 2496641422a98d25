// An event binding set in a scene: a list of handler calls on scene objects, each with
// an optional argument. Buttons, sliders and trigger relays fire them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/field_codec_fwd.h"

namespace engine {

struct EventCall {
    Ref<GameObject> target;  // empty for "Log.Write"
    std::string type;        // "LevelManager", or the built-ins "GameObject" and "Log"
    std::string method;
    Arg arg;
};

class Event {
public:
    std::vector<EventCall> calls;

    // Runs every call in order. `value` replaces the argument of calls bound without one
    // (a slider passes its new value this way).
    void invoke(Engine& engine, const Arg& value = {}) const;
    [[nodiscard]] bool empty() const { return calls.empty(); }
};

template <>
struct FieldCodec<Event> {
    static void read(Event& out, const json& v, FieldReadContext& ctx);
    static json write(const Event& e);
    static void copy(const Event& f, Event& t, const ObjectRemap& remap);
};

// The methods an event can call on built-in names that are not component types.
[[nodiscard]] bool isBuiltinEventCall(std::string_view type, std::string_view method, ArgKind* kind);

}  // namespace engine
