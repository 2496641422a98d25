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

// One Store is used from one thread at a time. A key stored as another kind reads as:
// an int from a float, truncated toward zero (clamped to the int range); a float from an
// int, converted; a string from a number, or a number from a string, the fallback.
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

    // Opens (creating it and its directory when absent) the store at `file` and holds it
    // for as long as the Store lives, through an advisory lock on `<file>.lock`.
    // A file that is not a store of this build (not a database, damaged, or of a version or
    // table layout this build does not know) is renamed to `<file>.unreadable-<date>-<time>`
    // with its journal files, one line says so on `log`, and a fresh store is made.
    // A store held by another running copy, or by another open Store in this process, is
    // refused without touching its file. An empty (0-byte) file is a new store.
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
    [[nodiscard]] std::optional<Value> get(std::string_view key) const;  // as stored
    [[nodiscard]] std::vector<Entry> list() const;  // sorted by key, byte by byte

    // Each set, remove and clear is committed before it returns, so it survives the game
    // being killed. A failure (disk full, say) leaves the old value and goes to the log.
    // A NaN float is not stored: it is refused with a log line.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool set(std::string_view key, const Value& value);  // false when it was not saved
    void remove(std::string_view key);
    void clear();  // removes every key
    void flush();  // a durable sync point: what was set survives losing power from here

    [[nodiscard]] const std::filesystem::path& file() const;  // empty for a memory store

private:
    struct Impl;
    explicit Store(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The value as the command line and `inspect` show it: ints plain ("200"), floats with a
// decimal point ("0.5", "3.0", "1.0e+20"), strings in double quotes with \" and \\ escaped.
[[nodiscard]] std::string formatStoreValue(const Store::Value& value);

}  // namespace engine
