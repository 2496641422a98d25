// Stored settings: a persistent key-value store of ints, floats and strings in one SQLite
// file. Every set is committed at once; a file that cannot be read is kept aside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Store {
public:
    using LogSink = std::function<void(std::string_view)>;
    using Value = std::variant<std::int64_t, double, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };
    struct OpenResult {
        std::unique_ptr<Store> store;  // empty when the store could not be opened
        std::string error;             // why, in one line naming the file
    };

    // Opens (creating when absent) the store at `file` and holds it for this process.
    // A file that is not a store of this build is renamed aside and a fresh store made,
    // with a log line; a store held by another running copy is refused (error set).
    [[nodiscard]] static OpenResult open(const std::filesystem::path& file, LogSink log);
    // A store that lives in memory only: for tests and for runs without a data directory.
    [[nodiscard]] static std::unique_ptr<Store> memory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    [[nodiscard]] int getInt(std::string_view key, int fallback = 0) const;
    [[nodiscard]] float getFloat(std::string_view key, float fallback = 0.0f) const;
    [[nodiscard]] std::string getString(std::string_view key, std::string_view fallback = {}) const;
    [[nodiscard]] bool has(std::string_view key) const;
    [[nodiscard]] std::optional<Value> get(std::string_view key) const;
    [[nodiscard]] std::vector<Entry> list() const;  // sorted by key

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void set(std::string_view key, const Value& value);
    void remove(std::string_view key);
    void clear();
    void flush();  // a durable sync point

    [[nodiscard]] const std::filesystem::path& file() const;

private:
    struct Impl;
    explicit Store(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The value as the command line and `inspect` show it: ints plain, floats with a decimal
// point, strings in double quotes.
[[nodiscard]] std::string formatStoreValue(const Store::Value& value);

}  // namespace engine
