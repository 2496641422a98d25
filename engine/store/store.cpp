// The Store: cached prepared statements over one SQLite connection, each set a single
// autocommitted upsert, with the file lock held for the Store's lifetime.
#include "engine/store/store.h"

#include <cmath>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/store/file_lock.h"
#include "engine/store/sqlite_handle.h"
#include "engine/store/store_file.h"
#include "engine/store/store_value.h"

namespace engine {

using store_detail::Database;
using store_detail::FileLock;
using store_detail::Statement;

namespace {

namespace fs = std::filesystem;

// Leaves a cached statement ready for its next use however the call ends.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() { sqlite3_reset(statement); }
};

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would store as NULL.
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

void bindValue(sqlite3_stmt* statement, int index, const Store::Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) sqlite3_bind_int64(statement, index, *i);
    else if (const auto* d = std::get_if<double>(&value)) sqlite3_bind_double(statement, index, *d);
    else bindText(statement, index, std::get<std::string>(value));
}

std::optional<Store::Value> columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: return Store::Value(static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT: return Store::Value(sqlite3_column_double(statement, column));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return Store::Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
        }
        default: return std::nullopt;  // the table's check keeps anything else out
    }
}

std::string ensureDirectory(const fs::path& file) {
    const fs::path directory = file.parent_path();
    if (directory.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(directory, ec)) return {};
    fs::create_directories(directory, ec);
    if (!ec) return {};
    return fmt::format("cannot create directory {} for store {}: {}", directory.string(), file.string(),
                       ec.message());
}

// Beside the file the path leads to, so two spellings of one store (a link, "./") share it.
fs::path lockFileFor(const fs::path& file) {
    std::error_code ec;
    fs::path lock = fs::weakly_canonical(file, ec);
    if (ec) lock = file;
    lock += ".lock";
    return lock;
}

}  // namespace

struct Store::Impl {
    // Declared in this order so that statements go before the connection and the
    // connection before the lock.
    fs::path file;
    LogSink log;
    std::optional<FileLock> lock;
    Database db;
    Statement select, upsert, erase, eraseAll, selectAll;

    std::string prepare() {
        const std::pair<Statement*, const char*> statements[] = {
            {&select, "SELECT value FROM settings WHERE key = ?1"},
            // REPLACE rather than ON CONFLICT DO UPDATE: the same upsert for this table, and
            // on SQLite 3.40 about a quarter of the cost when the key is already there.
            {&upsert, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)"},
            {&erase, "DELETE FROM settings WHERE key = ?1"},
            {&eraseAll, "DELETE FROM settings"},
            {&selectAll, "SELECT key, value FROM settings ORDER BY key"},
        };
        for (const auto& [target, sql] : statements) {
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
                return fmt::format("cannot use store {}: {}", label(), sqlite3_errmsg(db.get()));
            }
            target->reset(raw);
        }
        return {};
    }

    [[nodiscard]] std::string label() const { return file.empty() ? std::string("in memory") : file.string(); }

    // One log line for a failed call; SQLite's message says what went wrong.
    void report(std::string_view what) const {
        if (log) log(fmt::format("store {}: {}: {}", label(), what, sqlite3_errmsg(db.get())));
    }

    // Runs a statement that returns no rows; false when it failed.
    [[nodiscard]] static bool run(sqlite3_stmt* statement) {
        const ResetOnExit reset{statement};
        return sqlite3_step(statement) == SQLITE_DONE;
    }

    [[nodiscard]] std::optional<Value> read(std::string_view key) const {
        const ResetOnExit reset{select.get()};
        bindText(select.get(), 1, key);
        const int rc = sqlite3_step(select.get());
        if (rc == SQLITE_ROW) return columnValue(select.get(), 0);
        if (rc != SQLITE_DONE) report(fmt::format("could not read \"{}\"", key));
        return std::nullopt;
    }

    bool write(std::string_view key, const Value& value) const {
        if (const auto* d = std::get_if<double>(&value); d && std::isnan(*d)) {
            if (log) log(fmt::format("store {}: not saving \"{}\": NaN is not a number to keep", label(), key));
            return false;
        }
        bindText(upsert.get(), 1, key);
        bindValue(upsert.get(), 2, value);
        if (run(upsert.get())) return true;
        report(fmt::format("could not save \"{}\"", key));
        return false;
    }
};

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Store::~Store() = default;

Store::OpenResult Store::open(const fs::path& file, LogSink log) {
    if (file.empty()) return {nullptr, "cannot open store: no file given"};
    if (std::string error = ensureDirectory(file); !error.empty()) return {nullptr, std::move(error)};

    store_detail::LockAttempt locked = FileLock::acquire(lockFileFor(file));
    if (locked.heldElsewhere) {
        return {nullptr, fmt::format("store {} is in use by another running copy of Bayguard", file.string())};
    }
    if (!locked.lock) return {nullptr, fmt::format("cannot open store {}: {}", file.string(), locked.error)};

    store_detail::OpenedDatabase opened = store_detail::openStoreFile(file, log);
    if (!opened.db) return {nullptr, std::move(opened.error)};

    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->log = std::move(log);
    impl->lock = std::move(locked.lock);
    impl->db = std::move(opened.db);
    if (std::string error = impl->prepare(); !error.empty()) return {nullptr, std::move(error)};
    return {std::unique_ptr<Store>(new Store(std::move(impl))), {}};
}

std::unique_ptr<Store> Store::memory() {
    store_detail::OpenedDatabase opened = store_detail::openMemoryDatabase();
    auto impl = std::make_unique<Impl>();
    impl->db = std::move(opened.db);
    // Only a failing allocation stops a memory store, and then nothing else would run.
    if (!impl->db || !impl->prepare().empty()) return nullptr;
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

int Store::getInt(std::string_view key, int fallback) const {
    const auto value = impl_->read(key);
    return value ? store_detail::readAsInt(*value, fallback) : fallback;
}

float Store::getFloat(std::string_view key, float fallback) const {
    const auto value = impl_->read(key);
    return value ? store_detail::readAsFloat(*value, fallback) : fallback;
}

std::string Store::getString(std::string_view key, std::string_view fallback) const {
    const auto value = impl_->read(key);
    return value ? store_detail::readAsString(*value, fallback) : std::string(fallback);
}

bool Store::has(std::string_view key) const { return impl_->read(key).has_value(); }

std::optional<Store::Value> Store::get(std::string_view key) const { return impl_->read(key); }

std::vector<Store::Entry> Store::list() const {
    sqlite3_stmt* statement = impl_->selectAll.get();
    const ResetOnExit reset{statement};
    std::vector<Entry> entries;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto value = columnValue(statement, 1);
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (value && key) {
            entries.push_back({std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0))),
                               std::move(*value)});
        }
    }
    if (rc != SQLITE_DONE) impl_->report("could not list the keys");
    return entries;
}

void Store::setInt(std::string_view key, int value) { impl_->write(key, Value(static_cast<std::int64_t>(value))); }
void Store::setFloat(std::string_view key, float value) { impl_->write(key, Value(static_cast<double>(value))); }
void Store::setString(std::string_view key, std::string_view value) { impl_->write(key, Value(std::string(value))); }
bool Store::set(std::string_view key, const Value& value) { return impl_->write(key, value); }

void Store::remove(std::string_view key) {
    bindText(impl_->erase.get(), 1, key);
    if (!Impl::run(impl_->erase.get())) impl_->report(fmt::format("could not remove \"{}\"", key));
}

void Store::clear() {
    if (!Impl::run(impl_->eraseAll.get())) impl_->report("could not clear");
}

void Store::flush() {
    if (impl_->file.empty()) return;
    // FULL waits for readers and syncs the journal and then the database file.
    if (sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) != SQLITE_OK) {
        impl_->report("could not flush");
    }
}

const fs::path& Store::file() const { return impl_->file; }

}  // namespace engine
