// What a field reader needs while a scene is being built: where it is in the file (for
// messages), which object holds the field (for relative paths), and the references to
// resolve once every object exists.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/data_error.h"

namespace engine {

struct FieldReadContext {
    Engine& engine;
    Scene& scene;
    std::string file;
    std::string pointer;           // JSON pointer of the value being read
    GameObject* holder = nullptr;  // the object whose field is being read

    // A reference to resolve after the whole scene is built: `bind` gets the object at
    // `path` (never null) and returns an error reason, or "" when it took it.
    struct PendingRef {
        std::string path;
        std::string pointer;
        GameObject* holder;
        std::function<std::string(GameObject&)> bind;
    };
    std::vector<PendingRef> refs;

    [[noreturn]] void fail(std::string_view reason) const { throw SceneError(file, pointer, std::string(reason)); }
    void defer(std::string path, std::function<std::string(GameObject&)> bind) {
        refs.push_back({std::move(path), pointer, holder, std::move(bind)});
    }
};

// Escapes one JSON-pointer step ("a/b" -> "a~1b").
std::string pointerStep(std::string_view key);

// Appends a step to the context's pointer for as long as it lives.
class PointerScope {
public:
    PointerScope(FieldReadContext& ctx, std::string_view step) : ctx_(ctx), size_(ctx.pointer.size()) {
        ctx.pointer += "/";
        ctx.pointer += pointerStep(step);
    }
    PointerScope(FieldReadContext& ctx, std::size_t index) : PointerScope(ctx, std::to_string(index)) {}
    ~PointerScope() { ctx_.pointer.resize(size_); }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    FieldReadContext& ctx_;
    std::size_t size_;
};

}  // namespace engine
