// Event bindings: checked against the type table when a scene loads, run by name.
#include "engine/scene/event.h"

#include "engine/scene/field_codec.h"

namespace engine {

// Turns call lists in scene JSON into bindings, runs them and writes them back. Reading settles a
// call's type, handler and argument kind at once, with the built-in names tried before the type
// registry, but leaves the target object to a deferred step that fills it in later. Running goes
// through the calls in order and looks the component up by type name each time, so a call whose
// target or component has gone is logged and skipped while the rest still run.
bool isBuiltinEventCall(std::string_view type, std::string_view method, ArgKind* kind) {
    // The comma operator stores the argument kind before true is returned; without a match, kind
    // is left untouched.
    if (type == "GameObject" && method == "SetActive") return *kind = ArgKind::Bool, true;
    if (type == "Log" && method == "Write") return *kind = ArgKind::String, true;
    return false;
}

void Event::invoke(Engine& engine, const Arg& value) const {
    for (const EventCall& call : calls) {
        // A bound argument wins over the fired one: with 0.5 fired, a call bound to 1 gets 1 and a
        // call without an argument gets 0.5.
        const Arg& arg = std::holds_alternative<std::monostate>(call.arg) ? value : call.arg;
        if (call.type == "Log") {
            if (auto* s = std::get_if<std::string>(&arg)) engine.log().write(*s);
            continue;
        }
        GameObject* target = call.target.get();
        if (!target) {
            engine.log().print("event: target of {}.{} is gone", call.type, call.method);
            continue;
        }
        if (call.type == "GameObject") {
            // An argument that is not a boolean, or none at all, counts as false and switches the
            // target off.
            if (call.method == "SetActive") target->setActive(std::holds_alternative<bool>(arg) && std::get<bool>(arg));
            continue;
        }
        Component* c = target->getComponentByType(call.type);
        if (!c) {
            engine.log().print("event: {} has no {} for {}", target->path(), call.type, call.method);
            continue;
        }
        c->call(call.method, arg);
    }
}

namespace {

Arg readArg(const json& v, ArgKind want, FieldReadContext& ctx) {
    switch (want) {
        case ArgKind::None: ctx.fail("this handler takes no argument");
        case ArgKind::Bool:
            if (v.is_boolean()) return v.get<bool>();
            break;
        case ArgKind::Int:
            if (v.is_number_integer()) return static_cast<int>(v.get<long long>());
            break;
        case ArgKind::Float:
            if (v.is_number()) return v.get<double>();
            break;
        case ArgKind::String:
            if (v.is_string()) return v.get<std::string>();
            break;
    }
    // Indexed by ArgKind, so the words must keep the order of its members.
    static const char* names[] = {"nothing", "a boolean", "an integer", "a number", "a string"};
    ctx.fail(std::string("expected ") + names[static_cast<int>(want)] + " argument, got " + jsonKindName(v));
}

}  // namespace

void FieldCodec<Event>::read(Event& out, const json& v, FieldReadContext& ctx) {
    if (!v.is_array()) ctx.fail("expected an array of calls, got " + jsonKindName(v));
    out.calls.clear();
    // Sized once before the loop, because the deferred bindings below hold references to these
    // elements and growing the vector would leave them dangling.
    out.calls.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        PointerScope at(ctx, i);
        const json& c = v[i];
        if (!c.is_object()) ctx.fail("expected a call object {\"target\", \"call\", \"arg\"}");
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg") {
                PointerScope k(ctx, it.key());
                ctx.fail("unknown key \"" + it.key() + "\" in a call");
            }
        EventCall& call = out.calls[i];
        {
            PointerScope k(ctx, "call");
            if (!c.contains("call") || !c["call"].is_string()) ctx.fail("expected \"Type.Method\"");
            std::string callText = c["call"].get<std::string>();
            // Splits at the first dot, so "A.B.C" means type A and method B.C; an empty part on
            // either side is refused.
            auto dot = callText.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == callText.size()) ctx.fail("expected \"Type.Method\", got \"" + callText + "\"");
            call.type = callText.substr(0, dot);
            call.method = callText.substr(dot + 1);
        }
        ArgKind kind = ArgKind::None;
        if (!isBuiltinEventCall(call.type, call.method, &kind)) {
            PointerScope k(ctx, "call");
            const TypeInfo* t = TypeRegistry::global().find(call.type);
            if (!t) ctx.fail("unknown type \"" + call.type + "\"");
            const MethodInfo* m = t->method(call.method);
            if (!m) ctx.fail("type " + call.type + " has no handler \"" + call.method + "\"");
            kind = m->arg;
        }
        // A missing argument is accepted whatever the kind and stays empty, to be filled by the
        // value fired.
        if (c.contains("arg")) {
            PointerScope k(ctx, "arg");
            call.arg = readArg(c["arg"], kind, ctx);
        }
        if (call.type == "Log") continue;
        PointerScope k(ctx, "target");
        if (!c.contains("target")) ctx.fail("a call needs a target object path");
        std::string type = call.type;
        readReference(
            c["target"], ctx,
            [&call, type](GameObject& g) {
                call.target = &g;
                if (type == "GameObject" || g.getComponentByType(type)) return std::string();
                return "object at path \"" + g.path() + "\" has no " + type + " component";
            },
            [&call] { call.target.reset(); });
    }
}

json FieldCodec<Event>::write(const Event& e) {
    json a = json::array();
    for (const EventCall& c : e.calls) {
        json o = {{"target", writeObjectPath(c.target.get())}, {"call", c.type + "." + c.method}};
        std::visit(
            [&o](const auto& v) {
                // An empty argument writes no "arg" key, so reading it back leaves the call open
                // to the fired value.
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) o["arg"] = v;
            },
            c.arg);
        a.push_back(std::move(o));
    }
    return a;
}

void FieldCodec<Event>::copy(const Event& f, Event& t, const ObjectRemap& remap) {
    // Copies names and arguments along with targets, then swaps the targets that are set for what
    // remap returns.
    t = f;
    for (auto& c : t.calls)
        if (c.target) c.target = remap(c.target.get());
}

}  // namespace engine
