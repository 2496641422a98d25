// Store commands open the store like the game does, so a store that a running game
// holds is refused rather than touched.
#include "app/store_command.h"

#include <cstdio>
#include <string>

#include "app/bootstrap.h"
#include "engine/store/store.h"

namespace bayguard {

namespace {

// An int unless it has a decimal point or is quoted as a string.
engine::Store::Value parseValue(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    try {
        std::size_t used = 0;
        if (text.find('.') != std::string::npos) {
            double d = std::stod(text, &used);
            if (used == text.size()) return d;
        } else {
            long long n = std::stoll(text, &used);
            if (used == text.size()) return static_cast<std::int64_t>(n);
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
        store.set(c.key, parseValue(c.value));
    } else if (c.action == "clear") {
        store.clear();
    }
    store.flush();
    return 0;
}

}  // namespace bayguard
