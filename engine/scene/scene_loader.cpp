// The scene file reader: objects, templates with overrides, components and their
// fields, then the references, which are resolved once every object exists.
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/field_codec.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Builds a Scene from JSON text and reports a fault as a SceneError with the file and the JSON
// pointer of the bad value. Text passes the nesting check and the parser; Builder then checks the
// top-level keys and walks the objects depth first, merging template keys, creating each object
// and reading its transform, registered keys, components and children in that order. Fields that
// refer to objects queue a reference in the shared context, and the queue is resolved last. Extra
// object keys are kept in a function-local static, so registerObjectKey works even during static
// initialisation.
std::map<std::string, ObjectKeyReader, std::less<>>& objectKeys() {
    static std::map<std::string, ObjectKeyReader, std::less<>> keys;
    return keys;
}

const std::set<std::string, std::less<>> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                                        "scale", "components", "children", "use", "set"};
const std::set<std::string, std::less<>> kTopKeys = {"format", "name", "physics", "templates", "objects"};
constexpr std::string_view kFormat = "bayguard-scene/1";

// One key of an object, with where it was written: the object itself or its template.
struct Located {
    // Points into the parsed document, which must outlive the Builder.
    const json* value = nullptr;
    std::string pointer;
};

// Builds one scene per instance. ctx_.pointer is kept at the value being read throughout, because
// ctx_.fail takes the place of a fault from it; at extends it by one step and atPointer swaps it
// for a whole pointer.
class Builder {
public:
    Builder(Engine& engine, std::string shownName, Scene& scene)
        : ctx_{engine, scene, std::move(shownName), "", nullptr, {}} {}

    void build(const json& doc) {
        if (!doc.is_object()) ctx_.fail("a scene file is a JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (!kTopKeys.count(it.key())) at(it.key(), [&] { ctx_.fail("unknown key \"" + it.key() + "\""); });
        at("format", [&] {
            if (!doc.contains("format")) ctx_.fail("missing \"format\": \"bayguard-scene/1\"");
            if (doc["format"] != kFormat) ctx_.fail("unknown format " + jsonExcerpt(doc["format"]) + ", expected \"bayguard-scene/1\"");
        });
        at("name", [&] {
            if (!doc.contains("name") || !doc["name"].is_string()) ctx_.fail("missing the scene's \"name\" string");
            ctx_.scene.name = doc["name"].get<std::string>();
        });
        if (doc.contains("physics")) at("physics", [&] { readPhysics(doc["physics"]); });
        if (doc.contains("templates")) {
            at("templates", [&] {
                if (!doc["templates"].is_object()) ctx_.fail("expected an object of templates");
                // Set before the objects are built, since gather looks templates up here. A
                // template's contents are checked only when an object uses it.
                templates_ = &doc["templates"];
            });
        }
        at("objects", [&] {
            if (!doc.contains("objects") || !doc["objects"].is_array()) ctx_.fail("expected an array of objects");
            const json& objects = doc["objects"];
            for (std::size_t i = 0; i < objects.size(); ++i)
                at(i, [&] { buildObject(objects[i], nullptr, 0); });
        });
        // Has to come after the last object: a reference may name an object further down the file.
        resolveReferences();
    }

private:
    template <class K, class F>
    void at(K step, F&& f) {
        PointerScope scope(ctx_, step);
        f();
    }

    void readPhysics(const json& p) {
        if (!p.is_object()) ctx_.fail("expected an object");
        for (auto it = p.begin(); it != p.end(); ++it) {
            at(it.key(), [&] {
                if (it.key() == "gravity") FieldCodec<Vec3>::read(ctx_.scene.gravity, it.value(), ctx_);
                else if (it.key() == "queriesHitTriggers") FieldCodec<bool>::read(ctx_.scene.queriesHitTriggers, it.value(), ctx_);
                else ctx_.fail("unknown physics setting \"" + it.key() + "\"");
            });
        }
    }

    // The object's keys, with those of its template (and the template's template) below.
    std::map<std::string, Located> gather(const json& obj, int depth) {
        if (!obj.is_object()) ctx_.fail("expected an object, got " + jsonKindName(obj));
        std::map<std::string, Located> keys;
        if (obj.contains("use")) {
            std::string name;
            at("use", [&] {
                if (!obj["use"].is_string()) ctx_.fail("expected a template name");
                name = obj["use"].get<std::string>();
                if (!templates_ || !templates_->contains(name)) ctx_.fail("no template named \"" + name + "\"");
                // The limit stops a template that leads back to itself. It also bounds plain
                // chains: an object may go through 17 templates, as the check passes at depths 0
                // to 16, and an eighteenth fails.
                if (depth > 16) ctx_.fail("templates use each other in a loop");
            });
            std::string saved = ctx_.pointer;
            // Faults in the template's keys are to be reported where the template is written, not
            // at the object using it.
            ctx_.pointer = "/templates/" + pointerStep(name);
            keys = gather((*templates_)[name], depth + 1);
            keys.erase("set");
            ctx_.pointer = saved;
        }
        // Own keys go in after the template's and replace them whole: an object that gives
        // "children" loses the template's children instead of adding to them.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (it.key() == "use") continue;
            if (!kObjectKeys.count(it.key()) && !objectKeys().count(it.key()))
                at(it.key(), [&] { ctx_.fail("unknown object key \"" + it.key() + "\""); });
            keys[it.key()] = {&it.value(), ctx_.pointer + "/" + pointerStep(it.key())};
        }
        return keys;
    }

    // pointer must not refer to ctx_.pointer itself, which is moved from before pointer is read.
    // Nothing puts the old pointer back when f throws; the exception ends the build anyway.
    template <class F>
    void atPointer(const std::string& pointer, F&& f) {
        std::string saved = std::move(ctx_.pointer);
        ctx_.pointer = pointer;
        f();
        ctx_.pointer = std::move(saved);
    }

    void buildObject(const json& obj, GameObject* parent, int depth) {
        // gather starts again at depth 0 for each object, so a template whose children use that
        // same template passes its check; this limit is what ends that recursion. Depths 0 to 64
        // are accepted.
        if (depth > 64) ctx_.fail("objects nested too deeply");
        auto keys = gather(obj, 0);
        if (!keys.count("name")) ctx_.fail("an object needs a \"name\"");
        std::string name;
        atPointer(keys["name"].pointer, [&] { FieldCodec<std::string>::read(name, *keys["name"].value, ctx_); });

        // The scene is not loaded yet, so nothing of the lifecycle runs while it is built.
        GameObject& g = ctx_.scene.createObject(name, parent);

        if (auto it = keys.find("tag"); it != keys.end())
            atPointer(it->second.pointer, [&] { FieldCodec<std::string>::read(g.tag, *it->second.value, ctx_); });
        if (auto it = keys.find("layer"); it != keys.end()) {
            atPointer(it->second.pointer, [&] {
                std::string layer;
                FieldCodec<std::string>::read(layer, *it->second.value, ctx_);
                auto index = ctx_.engine.layers().index(layer);
                if (!index) ctx_.fail("unknown layer \"" + layer + "\"");
                g.layer = *index;
            });
        }
        if (auto it = keys.find("active"); it != keys.end()) {
            atPointer(it->second.pointer, [&] {
                bool active = true;
                FieldCodec<bool>::read(active, *it->second.value, ctx_);
                g.setActive(active);
            });
        }
        readTransform(g, keys);
        // Readers run in the sorted order of their keys, not in file order, and before this
        // object's components are added.
        for (auto& entry : objectKeys()) {
            if (auto it = keys.find(entry.first); it != keys.end()) {
                ctx_.holder = &g;
                const ObjectKeyReader& reader = entry.second;
                atPointer(it->second.pointer, [&] { reader(g, *it->second.value, ctx_); });
            }
        }
        const json* set = keys.count("set") ? keys["set"].value : nullptr;
        std::string setPointer = set ? keys["set"].pointer : "";
        if (set) atPointer(setPointer, [&] {
                if (!set->is_object()) ctx_.fail("expected an object of \"Type.field\": value");
            });
        // Collects the overrides that found a component, so that those left over can be refused
        // below.
        std::set<std::string> setUsed;
        if (auto it = keys.find("components"); it != keys.end()) {
            atPointer(it->second.pointer, [&] {
                const json& list = *it->second.value;
                if (!list.is_array()) ctx_.fail("expected an array of components");
                for (std::size_t i = 0; i < list.size(); ++i)
                    at(i, [&] { buildComponent(g, list[i], set, setPointer, setUsed); });
            });
        }
        // An override that no component took is an error: "Door.speed" on an object without a Door
        // component fails here, at the override's own place in the file.
        if (set) {
            for (auto it = set->begin(); it != set->end(); ++it)
                if (!setUsed.count(it.key()))
                    atPointer(setPointer + "/" + pointerStep(it.key()),
                              [&] { ctx_.fail("no component field \"" + it.key() + "\" to override"); });
        }
        if (auto it = keys.find("children"); it != keys.end()) {
            atPointer(it->second.pointer, [&] {
                const json& list = *it->second.value;
                if (!list.is_array()) ctx_.fail("expected an array of objects");
                for (std::size_t i = 0; i < list.size(); ++i) at(i, [&] { buildObject(list[i], &g, depth + 1); });
            });
        }
    }

    // Values are local to the parent. A missing key leaves that part of the transform as
    // createObject made it.
    void readTransform(GameObject& g, std::map<std::string, Located>& keys) {
        if (auto it = keys.find("position"); it != keys.end()) {
            atPointer(it->second.pointer, [&] {
                Vec3 p;
                FieldCodec<Vec3>::read(p, *it->second.value, ctx_);
                g.transform.setLocalPosition(p);
            });
        }
        if (auto it = keys.find("rotation"); it != keys.end()) {
            atPointer(it->second.pointer, [&] {
                Quat q;
                FieldCodec<Quat>::read(q, *it->second.value, ctx_);
                g.transform.setLocalRotation(q);
            });
        }
        if (auto it = keys.find("scale"); it != keys.end()) {
            atPointer(it->second.pointer, [&] {
                Vec3 s;
                FieldCodec<Vec3>::read(s, *it->second.value, ctx_);
                g.transform.setLocalScale(s);
            });
        }
    }

    // Creates the component, reads its own fields, then the overrides addressed to its type, and
    // runs the check only when both are in, so that it sees the final values.
    void buildComponent(GameObject& g, const json& c, const json* set, const std::string& setPointer,
                        std::set<std::string>& setUsed) {
        if (!c.is_object()) ctx_.fail("expected a component object {\"type\": ...}");
        const TypeInfo* type = nullptr;
        at("type", [&] {
            if (!c.contains("type") || !c["type"].is_string()) ctx_.fail("a component needs a \"type\" string");
            type = TypeRegistry::global().find(c["type"].get<std::string>());
            if (!type) ctx_.fail("unknown type \"" + c["type"].get<std::string>() + "\"");
            if (!type->make) ctx_.fail("type \"" + type->name + "\" cannot be placed in a scene");
        });
        std::unique_ptr<Component> comp = type->make();
        Component& ref = g.addComponent(std::move(comp));
        ctx_.holder = &g;
        // nlohmann::json keeps object keys sorted, so fields are read alphabetically and not as
        // written; a reader must not count on file order.
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            std::string overrideKey = type->name + "." + key;
            if (set && set->contains(overrideKey)) continue;  // the override is read below instead
            at(key, [&] { readField(ref, *type, key, it.value()); });
        }
        if (!set) return checkComponent(ref, *type);
        for (auto it = set->begin(); it != set->end(); ++it) {
            // Splits at the first dot: "Door.speed" has it at 4, giving type "Door" and field
            // "speed".
            auto dot = it.key().find('.');
            if (dot == std::string::npos || it.key().substr(0, dot) != type->name || setUsed.count(it.key())) continue;
            setUsed.insert(it.key());
            std::string field = it.key().substr(dot + 1);
            atPointer(setPointer + "/" + pointerStep(it.key()), [&] { readField(ref, *type, field, it.value()); });
        }
        checkComponent(ref, *type);
    }

    // Runs before references are resolved, so deferred ones are still unbound in c. p.pointer is
    // appended as it stands to the component's pointer: "/objects/0/components/1" and "/speed"
    // give "/objects/0/components/1/speed".
    void checkComponent(const Component& c, const TypeInfo& type) {
        if (!type.check) return;
        TypeInfo::Problem p = type.check(c);
        if (!p.reason.empty()) atPointer(ctx_.pointer + p.pointer, [&] { ctx_.fail(p.reason); });
    }

    void readField(Component& c, const TypeInfo& type, const std::string& key, const json& value) {
        // Handled ahead of the registered fields, so every component accepts "enabled", and a
        // registered field of that name is never reached from a scene file.
        if (key == "enabled") {
            bool on = true;
            FieldCodec<bool>::read(on, value, ctx_);
            c.setEnabled(on);
            return;
        }
        const FieldAccess* f = type.field(key);
        if (!f) ctx_.fail("unknown field \"" + key + "\" of " + type.name);
        f->read(c, value, ctx_);
    }

    void resolveReferences() {
        // A bind must not defer a further reference: growing refs during this loop would
        // invalidate its iterators.
        for (auto& r : ctx_.refs) {
            GameObject* target = resolve(r.path, r.holder);
            // Back to where the reference was written, so that both failures below name that
            // place.
            ctx_.pointer = r.pointer;
            if (!target) ctx_.fail("no object at path \"" + r.path + "\"");
            std::string problem = r.bind(*target);
            if (!problem.empty()) ctx_.fail(problem);
        }
    }

    // A path starting with "/" is looked up from the scene, and the ".", "..", "./" and "../"
    // forms from the holder. Anything else, such as "Door/Handle", gives null, which the caller
    // reports as a missing object.
    GameObject* resolve(const std::string& path, GameObject* holder) {
        if (!path.empty() && path[0] == '/') return ctx_.scene.find(path);
        if (!holder) return nullptr;
        if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "." || path == "..")
            return holder->resolvePath(path);
        return nullptr;
    }

    FieldReadContext ctx_;
    const json* templates_ = nullptr;
};

}  // namespace

namespace {
// Copying, comparing or writing a JSON value recurses once per level, so the readers
// refuse files nested deeper than any game data is before parsing them.
constexpr std::size_t kMaxJsonDepth = 256;

// Finds the greatest number of brackets open at once, without parsing or recursing; {"a":[1,"["]}
// gives 2, as the bracket in the string is not counted. Whether brackets match is left to the
// parser.
std::size_t jsonNestingDepth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // depth is unsigned: without the depth > 0 test a stray closing bracket would wrap it
            // round to a huge value.
            --depth;
        }
    }
    return deepest;
}
}  // namespace

void registerObjectKey(std::string key, ObjectKeyReader reader) { objectKeys()[std::move(key)] = std::move(reader); }

json readJsonFile(const std::filesystem::path& file, std::string_view shownName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(std::string(shownName), "", "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    // An empty file gets this far as an empty string and fails in the parser.
    return parseJsonText(text.str(), shownName);
}

json parseJsonText(const std::string& body, std::string_view shownName) {
    if (std::size_t depth = jsonNestingDepth(body); depth > kMaxJsonDepth)
        throw SceneError(std::string(shownName), "",
                         "arrays and objects nested " + std::to_string(depth) + " deep; at most " +
                             std::to_string(kMaxJsonDepth) + " are read");
    try {
        return json::parse(body);
    } catch (const json::exception& e) {
        // A syntax error, or a number beyond double range (1e400); what() carries
        // "line L, column C" after the error id, and may quote a huge token: cut it short.
        std::string what = e.what();
        // The library's text opens with an id in square brackets; the reason starts after "] ".
        auto at = what.find("] ");
        if (at != std::string::npos) what = what.substr(at + 2);
        if (what.size() > 160) what = what.substr(0, 157) + "...";
        throw SceneError(std::string(shownName), "", "not valid JSON: " + what);
    }
}

// The builder's pointers into doc end with this call.
std::unique_ptr<Scene> buildScene(Engine& engine, const json& doc, std::string_view shownName) {
    auto scene = std::make_unique<Scene>(engine);
    Builder builder(engine, std::string(shownName), *scene);
    builder.build(doc);  // throws; the unique_ptr frees what was built
    return scene;
}

std::unique_ptr<Scene> buildSceneFile(Engine& engine, const std::filesystem::path& file, std::string_view shownName) {
    json doc = readJsonFile(file, shownName);
    auto scene = buildScene(engine, doc, shownName);
    // Set after the build, so readers that run during it do not yet find the path in the scene.
    scene->file = file;
    return scene;
}

}  // namespace engine
