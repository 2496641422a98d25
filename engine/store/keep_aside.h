// Moves an unreadable store file, with its journal files, out of the way under a name
// that is not taken yet, so nothing in it is lost and a fresh store can take its place.
#pragma once

#include <filesystem>
#include <string>

namespace engine::store_detail {

struct AsideResult {
    std::filesystem::path name;  // where the file now is; empty on failure
    std::string error;           // why it could not be moved, naming the file
};

// `file` becomes `file.unreadable-YYYYMMDD-HHMMSS` (local time), with `-2`, `-3`, ... added
// when that name is taken; its -wal, -shm and -journal files follow under the new name.
[[nodiscard]] AsideResult keepAside(const std::filesystem::path& file);

// The journal files SQLite keeps beside a database, by suffix.
inline constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace engine::store_detail
