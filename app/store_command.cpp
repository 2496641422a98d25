// Store commands open the store like the game does, so a store that a running game
// holds is refused rather than touched.
#include "app/store_command.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/bootstrap.h"
#include "engine/store/store.h"

namespace bayguard {

namespace {

// An int unless it has a decimal point or is quoted as a string. Text that reads as a
// number but is beyond what the store keeps (a 64-bit int, a finite double) is refused
// with the reason in `error` rather than kept as a string.
std::optional<engine::Store::Value> parseValue(const std::string& text, std::string& error) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    const bool integer = !text.empty() && text.find_first_not_of("0123456789", text[0] == '-' || text[0] == '+') ==
                                              std::string::npos && text.find_first_of("0123456789") != std::string::npos;
    try {
        std::size_t used = 0;
        if (text.find('.') != std::string::npos) {
            double d = std::stod(text, &used);
            if (used == text.size()) {
                if (!std::isfinite(d)) {
                    error = "\"" + text + "\" is not a finite number";
                    return std::nullopt;
                }
                return d;
            }
        } else {
            long long n = std::stoll(text, &used);
            if (used == text.size()) return static_cast<std::int64_t>(n);
        }
    } catch (const std::out_of_range&) {
        if (integer || text.find('.') != std::string::npos) {
            error = "\"" + text.substr(0, 40) + (text.size() > 40 ? "..." : "") + "\" is out of range for a stored " +
                    (integer ? "int (a 64-bit integer)" : "float");
            return std::nullopt;
        }
    } catch (const std::exception&) {
    }
    return text;
}

}  // namespace

int runStoreCommand(const StoreCommand& c) {
    auto dir = c.dataDir ? std::filesystem::path(*c.dataDir) : defaultDataDir();
    auto opened = engine::Store::open(dir / "settings.db", [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    if (!opened.store) {
        std::fprintf(stderr, "bayguard: %s\n", opened.error.c_str());
        return 2;
    }
    engine::Store& store = *opened.store;
    if (c.action == "list") {
        for (const auto& e : store.list())
            std::printf("%s = %s\n", e.key.c_str(), engine::formatStoreValue(e.value).c_str());
    } else if (c.action == "get") {
        auto v = store.get(c.key);
        if (!v) {
            std::fprintf(stderr, "bayguard: no stored key \"%s\"\n", c.key.c_str());
            return 1;
        }
        std::printf("%s\n", engine::formatStoreValue(*v).c_str());
    } else if (c.action == "set") {
        if (c.key.empty()) {
            std::fprintf(stderr, "bayguard: store set: the key is empty\n");
            return 2;
        }
        std::string error;
        auto value = parseValue(c.value, error);
        if (!value) {
            std::fprintf(stderr, "bayguard: store set %s: %s\n", c.key.c_str(), error.c_str());
            return 2;
        }
        if (!store.set(c.key, *value)) {
            std::fprintf(stderr, "bayguard: store set %s: the value was not saved (see the line above)\n", c.key.c_str());
            return 1;
        }
    } else if (c.action == "clear") {
        store.clear();
    }
    store.flush();
    return 0;
}

}  // namespace bayguard
