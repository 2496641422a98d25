// Readers of the shared field kinds: numbers in arrays, colours, references.
#include "engine/scene/field_codec.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/scene/asset_field.h"

namespace engine {

// Holds the shared, non-template half of reading scene fields: the wording of error messages, and
// the readers for float arrays, colours, layer masks and object references. A reader checks the
// JSON shape, then the range, and reports a bad value through the context, whose fail call is
// counted on not to return. PointerScope objects narrow the reported place to the faulty element.
// References are not resolved here but queued on the context with a callback that binds them.
std::string assetFieldExpectation(const AssetKind& kind) {
    const std::string name(kind.name);
    // A vowel at index 0 picks "an": "animation graph" gives "an animation graph", while in
    // "sprite" the first vowel is at index 3, giving "a sprite".
    const std::string article = name.find_first_of("aeiou") == 0 ? "an " : "a ";
    std::string s = "expected " + article + name + " name like \"" + std::string(kind.example) + "\"";
    if (!kind.inlineForm.empty()) s += " or an inline " + name + " like " + std::string(kind.inlineForm);
    return s;
}

// Whole numbers are told from fractions by how the JSON value is stored, so 2.0 is "a number" and
// 2 "an integer".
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

std::string jsonExcerpt(const json& v) {
    constexpr std::size_t kMax = 40;
    if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        if (text.size() <= kMax) return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
        // The cut counts bytes and may split a UTF-8 character; the replace handler puts a
        // substitute character there, where the default handler would throw.
        std::string cut = json(text.substr(0, kMax)).dump(-1, ' ', false, json::error_handler_t::replace);
        cut.insert(cut.size() - 1, "...");
        return "a string " + cut;
    }
    if (v.is_primitive()) return v.dump();
    // Arrays and objects: only a few levels are written, so a deeply nested value
    // cannot run the writer out of stack.
    std::string out;
    struct Walk {
        std::string& out;
        std::size_t max;
        void operator()(const json& x, int depth) {
            // Stops the walk once enough text is gathered; a single long item can still overshoot,
            // so the result is trimmed after the walk.
            if (out.size() > max) return;
            if (x.is_array() || x.is_object()) {
                // Depths 0 to 3 are opened and deeper ones abbreviated, so [[[[[1]]]]] comes out
                // as [[[[[...]]]]].
                if (depth > 3) {
                    out += x.is_array() ? "[...]" : "{...}";
                    return;
                }
                out += x.is_array() ? '[' : '{';
                bool first = true;
                for (auto it = x.begin(); it != x.end() && out.size() <= max; ++it) {
                    if (!first) out += ',';
                    first = false;
                    if (x.is_object()) out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ":";
                    (*this)(*it, depth + 1);
                }
                out += x.is_array() ? ']' : '}';
            } else {
                out += x.dump(-1, ' ', false, json::error_handler_t::replace);
            }
        }
    };
    Walk{out, kMax}(v, 0);
    if (out.size() > kMax) out = out.substr(0, kMax) + "...";
    return jsonKindName(v) + " " + out;
}

// Escapes a key for one step of a JSON Pointer: "a/b~c" becomes "a~1b~0c". Going character by
// character keeps the tilde of a fresh ~1 from being escaped again.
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
        // The comparison is negated so that NaN, which compares false with everything here, is
        // refused along with infinities and values such as 1e39.
        if (!(std::fabs(v[i].get<double>()) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            PointerScope at(ctx, i);
            ctx.fail("number out of range");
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
            // Each step takes two digits after the #, so "#ff8000" gives 1, 128/255 and 0, and
            // alpha keeps its preset 1.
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

void FieldCodec<LayerMask>::read(LayerMask& out, const json& v, FieldReadContext& ctx) {
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        // An unsigned value above the signed 64-bit range turns negative in the conversion, so the
        // test for negatives refuses it too.
        if (n < 0 || n > static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
            ctx.fail("a layer mask is 32 bits, got " + jsonExcerpt(v));
        out.value = static_cast<std::uint32_t>(n);
        return;
    }
    if (!v.is_array()) ctx.fail("expected a list of layer names or a bit mask, got " + jsonKindName(v));
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        PointerScope at(ctx, i);
        if (!v[i].is_string()) ctx.fail("expected a layer name, got " + jsonKindName(v[i]));
        auto index = ctx.engine.layers().index(v[i].get<std::string>());
        if (!index) ctx.fail("no layer named \"" + v[i].get<std::string>() + "\"");
        // Layers at index 1 and 3 give 2 | 8 = 10; a repeated name changes nothing and an empty
        // list gives 0.
        mask |= 1u << *index;
    }
    out.value = mask;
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
    // The object may not exist yet when its path is read, so bind runs later; whatever it captures
    // by reference must live until then.
    ctx.defer(v.get<std::string>(), std::move(bind));
}

}  // namespace engine
