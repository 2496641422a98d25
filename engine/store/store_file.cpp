// Opens and checks the store's SQLite file. A file is kept aside only when SQLite says it
// is not a database or is damaged, or when its version or table is not this build's;
// any other failure (permissions, disk errors) is reported and the file left alone.
#include "engine/store/store_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/store/keep_aside.h"

namespace engine::store_detail {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSchemaVersion = 1;
// Compared as text with what the file records, so any change to the table is caught.
// A value column without a declared type keeps ints, floats and strings as they are.
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK "
    "(typeof(value) IN ('integer', 'real', 'text'))) WITHOUT ROWID";

enum class Verdict { Ready, Fresh, Unreadable, Failed };

struct Checked {
    Verdict verdict = Verdict::Failed;
    Database db;
    std::string detail;  // the reason when Unreadable, the error when Failed
    bool keptAside = false;  // the file found was unreadable and is now kept aside
};

bool meansUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite's integrity reports run over several lines ("*** in database main ***\nPage 3:
// ..."): a log line holds one, cut to a readable length.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!out.empty() && out.back() != ' ') out += "; ";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
    if (out.size() > 300) out = out.substr(0, 297) + "...";
    return out;
}

std::string describeError(sqlite3* db) {
    std::string text = oneLine(sqlite3_errmsg(db));
    if (const int systemError = sqlite3_system_errno(db); systemError != 0) {
        text += fmt::format(" ({})", std::strerror(systemError));
    }
    return text;
}

// Runs one statement and hands every row to `row`; returns SQLITE_OK or the error code.
int forEachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) row(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

std::string exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
    std::string text = oneLine(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return text;
}

Checked unreadable(Database db, std::string reason) {
    return {Verdict::Unreadable, std::move(db), std::move(reason)};
}

Checked fromError(Database db, int rc, const fs::path& file) {
    if ((rc & 0xff) == SQLITE_NOTADB) return unreadable(std::move(db), "not a database file");
    std::string message = describeError(db.get());
    if (meansUnreadable(rc)) return unreadable(std::move(db), "damaged: " + message);
    return {Verdict::Failed, nullptr, fmt::format("cannot read store {}: {}", file.string(), message)};
}

// A write-ahead journal with frames beside an empty or missing database would be replayed
// into the fresh file; it is never ours (the first thing written is the database header).
bool journalWithoutDatabase(const fs::path& file) {
    std::error_code ec;
    fs::path wal = file;
    wal += "-wal";
    const auto walSize = fs::file_size(wal, ec);
    if (ec || walSize == 0) return false;
    const auto size = fs::file_size(file, ec);
    return ec || size == 0;
}

Checked checkLayout(Database db, const fs::path& file) {
    std::int64_t version = 0;
    int rc = forEachRow(db.get(), "PRAGMA user_version",
                        [&](sqlite3_stmt* s) { version = sqlite3_column_int64(s, 0); });
    if (rc != SQLITE_OK) return fromError(std::move(db), rc, file);

    std::vector<std::pair<std::string, std::string>> objects;  // name, sql
    rc = forEachRow(db.get(), "SELECT name, sql FROM sqlite_schema", [&](sqlite3_stmt* s) {
        objects.emplace_back(columnText(s, 0), columnText(s, 1));
    });
    if (rc != SQLITE_OK) return fromError(std::move(db), rc, file);

    if (version == 0 && objects.empty()) return {Verdict::Fresh, std::move(db), {}};
    if (version == 0) return unreadable(std::move(db), "a database with tables but no settings version");
    if (version != kSchemaVersion) {
        return unreadable(std::move(db), fmt::format("settings version {}, this build reads version {}",
                                                     version, kSchemaVersion));
    }
    for (const auto& [name, sql] : objects) {
        if (name == "settings" && sql == kCreateTable) return {Verdict::Ready, std::move(db), {}};
    }
    return unreadable(std::move(db), "a settings table this build does not know");
}

Checked checkIntact(Checked checked, const fs::path& file) {
    std::vector<std::string> problems;
    const int rc = forEachRow(checked.db.get(), "PRAGMA quick_check",
                              [&](sqlite3_stmt* s) { problems.push_back(columnText(s, 0)); });
    if (rc != SQLITE_OK) return fromError(std::move(checked.db), rc, file);
    if (problems.size() == 1 && problems.front() == "ok") return checked;
    const std::string first = problems.empty() ? std::string("no check result") : oneLine(problems.front());
    const std::string more = problems.size() > 1 ? fmt::format(" (and {} more problems)", problems.size() - 1) : "";
    return unreadable(std::move(checked.db), "damaged: " + first + more);
}

Checked openAndCheck(const fs::path& file) {
    if (journalWithoutDatabase(file)) return unreadable(nullptr, "a journal left without its database");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) {
        std::string error = fmt::format("cannot open store {}: {}", file.string(),
                                        raw ? describeError(raw) : std::string(sqlite3_errstr(rc)));
        return {Verdict::Failed, nullptr, std::move(error)};
    }
    sqlite3_extended_result_codes(raw, 1);
    // The lock file already keeps every other copy out, so SQLite may hold its own locks
    // for the whole connection. Set before the first read, this also keeps the journal
    // index in memory rather than in a shared -shm file, which makes a get several
    // times cheaper. A sqlite3 shell cannot read the file while the game holds it.
    if (std::string error = exec(raw, "PRAGMA locking_mode = EXCLUSIVE"); !error.empty()) {
        return {Verdict::Failed, nullptr, fmt::format("cannot open store {}: {}", file.string(), error)};
    }
    if (sqlite3_db_readonly(raw, "main") == 1) {
        return {Verdict::Failed, nullptr, fmt::format("cannot open store {}: the file is read-only", file.string())};
    }
    Checked checked = checkLayout(std::move(db), file);
    if (checked.verdict != Verdict::Ready) return checked;
    return checkIntact(std::move(checked), file);
}

// Closes a connection to an unreadable file without the checkpoint SQLite would otherwise
// run on close, so the file is kept aside exactly as it was found.
void closeUntouched(Database db) {
    if (db) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

std::string createSchema(sqlite3* db) {
    const std::string sql =
        fmt::format("BEGIN IMMEDIATE; {}; PRAGMA user_version = {}; COMMIT;", kCreateTable, kSchemaVersion);
    std::string error = exec(db, sql.c_str());
    if (!error.empty()) exec(db, "ROLLBACK");
    return error;
}

// Write-ahead journal with NORMAL sync: a committed set survives the game being killed,
// and flush() checkpoints for a point that survives losing power too.
std::string prepareFile(sqlite3* db, bool fresh) {
    std::string mode;
    int rc = forEachRow(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = columnText(s, 0); });
    if (rc != SQLITE_OK) return describeError(db);
    if (mode != "wal") return fmt::format("the write-ahead journal is not available (journal mode {})", mode);
    if (std::string error = exec(db, "PRAGMA synchronous = NORMAL"); !error.empty()) return error;
    return fresh ? createSchema(db) : std::string();
}

Checked openReadyOrAside(const fs::path& file, const Store::LogSink& log) {
    Checked checked = openAndCheck(file);
    if (checked.verdict != Verdict::Unreadable) return checked;
    closeUntouched(std::move(checked.db));
    const AsideResult aside = keepAside(file);
    if (!aside.error.empty()) {
        return {Verdict::Failed, nullptr,
                fmt::format("store {} could not be read ({}) and {}", file.string(), checked.detail, aside.error)};
    }
    if (log) {
        log(fmt::format("store {} could not be read ({}); kept it aside as {} and started from defaults",
                        file.string(), checked.detail, aside.name.string()));
    }
    Checked fresh = openAndCheck(file);
    if (fresh.verdict == Verdict::Unreadable) {
        return {Verdict::Failed, nullptr,
                fmt::format("cannot start a fresh store {}: {}", file.string(), fresh.detail)};
    }
    fresh.keptAside = true;
    return fresh;
}

}  // namespace

OpenedDatabase openStoreFile(const fs::path& file, const Store::LogSink& log) {
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    const auto sizeBefore = existed ? fs::file_size(file, ec) : 0;
    Checked checked = openReadyOrAside(file, log);
    if (checked.verdict == Verdict::Failed) return {nullptr, std::move(checked.detail)};
    // A file that is there but holds no settings (0 bytes, or a database whose first
    // write was rolled back) is started afresh; the log says so, once.
    if (existed && checked.verdict == Verdict::Fresh && !checked.keptAside && log) {
        log(sizeBefore == 0
                ? fmt::format("store {} was empty (0 bytes); started from defaults", file.string())
                : fmt::format("store {} held no settings (its first write never completed); started from defaults",
                              file.string()));
    }
    if (std::string error = prepareFile(checked.db.get(), checked.verdict == Verdict::Fresh); !error.empty()) {
        return {nullptr, fmt::format("cannot set up store {}: {}", file.string(), error)};
    }
    return {std::move(checked.db), {}};
}

OpenedDatabase openMemoryDatabase() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) return {nullptr, fmt::format("cannot open a store in memory: {}", sqlite3_errstr(rc))};
    if (std::string error = createSchema(raw); !error.empty()) {
        return {nullptr, "cannot set up a store in memory: " + error};
    }
    return {std::move(db), {}};
}

}  // namespace engine::store_detail
