// Readers of the shared field kinds: numbers in arrays, colours, references.
#include "engine/scene/field_codec.h"

#include <cstdio>

namespace engine {

std::string jsonKindName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a value";
    }
}

std::string pointerStep(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

void readFloats(float* out, std::size_t n, const json& v, FieldReadContext& ctx) {
    if (!v.is_array() || v.size() != n) ctx.fail("expected an array of " + std::to_string(n) + " numbers, got " + jsonKindName(v));
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) {
            PointerScope at(ctx, i);
            ctx.fail("expected a number, got " + jsonKindName(v[i]));
        }
        out[i] = v[i].get<float>();
    }
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldCodec<Color>::read(Color& out, const json& v, FieldReadContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float parts[4] = {1, 1, 1, 1};
            bool ok = true;
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2 < s.size() ? i + 2 : i + 1]);
                if (hi < 0 || lo < 0) ok = false;
                parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {parts[0], parts[1], parts[2], parts[3]};
                return;
            }
        }
        ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float parts[4] = {1, 1, 1, 1};
        readFloats(parts, v.size(), v, ctx);
        for (std::size_t i = 0; i < v.size(); ++i)
            if (parts[i] < 0 || parts[i] > 1) {
                PointerScope at(ctx, i);
                ctx.fail("colour components are in 0..1");
            }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return;
    }
    ctx.fail("expected a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\"), got " + jsonKindName(v));
}

json writeObjectPath(const GameObject* g) { return g ? json(g->path()) : json(nullptr); }

void readReference(const json& v, FieldReadContext& ctx, std::function<std::string(GameObject&)> bind,
                   const std::function<void()>& clear) {
    if (v.is_null()) {
        clear();
        return;
    }
    if (!v.is_string() || v.get<std::string>().empty())
        ctx.fail("expected an object path string or null, got " + jsonKindName(v));
    ctx.defer(v.get<std::string>(), std::move(bind));
}

}  // namespace engine
