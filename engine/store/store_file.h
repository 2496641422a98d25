// Opening the store's SQLite file: it is checked to be a store this build reads, an
// unreadable one is kept aside under a new name, and the journal is set up so that every
// committed set survives a crash.
#pragma once

#include <filesystem>
#include <string>

#include "engine/store/sqlite_handle.h"
#include "engine/store/store.h"

namespace engine::store_detail {

struct OpenedDatabase {
    Database db;        // empty when the file could not be opened
    std::string error;  // why, in one line naming the file
};

// Opens `file` for reading and writing; the caller already holds the store's lock.
// At most one line goes to `log`: the one that says a file was kept aside.
[[nodiscard]] OpenedDatabase openStoreFile(const std::filesystem::path& file,
                                           const Store::LogSink& log);

// A fresh store in memory with the same table as a file store.
[[nodiscard]] OpenedDatabase openMemoryDatabase();

}  // namespace engine::store_detail
