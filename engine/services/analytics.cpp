// Design events to the log and to analytics.jsonl.
#include "engine/services/analytics.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

// Logs each named event and, given a data directory, appends it to a file as a line of JSON. Both
// designEvent forms go through send, where a null pointer means no value. The file is opened once,
// at the first event; if that fails, later events are still logged and counted.
Analytics::Analytics(Engine& engine) : engine_(engine) {
    if (!engine.config().dataDir.empty()) path_ = engine.config().dataDir / "analytics.jsonl";
}

Analytics& Analytics::of(Engine& engine) { return engine.systemOrAdd<Analytics>(engine); }

void Analytics::designEvent(std::string_view name) { send(name, nullptr); }
void Analytics::designEvent(std::string_view name, double value) { send(name, &value); }

void Analytics::send(std::string_view name, const double* value) {
    if (name.empty()) {
        engine_.log().write("analytics: an event without a name was dropped");
        return;
    }
    engine_.log().print("analytics: {}", name);
    ++sent_;
    if (path_.empty()) return;
    if (!tried_) {
        tried_ = true;
        out_.open(path_, std::ios::app);
        if (!out_) engine_.log().print("analytics: cannot write {}; events go to the log only", path_.string());
    }
    if (!out_) return;
    nlohmann::ordered_json line = {{"event", std::string(name)},
                           {"t", std::round(engine_.time().time * 100) / 100},
                           {"frame", engine_.time().frame}};
    if (value) line["value"] = *value;
    // The replace handler substitutes invalid UTF-8 in a name, where the default would throw.
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n' << std::flush;
}

}  // namespace engine
