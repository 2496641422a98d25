// Closing and finalizing through SQLite, out of line so that only this file needs its header.
#include "engine/store/sqlite_handle.h"

#include <sqlite3.h>

namespace engine::store_detail {

void CloseDatabase::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
void FinalizeStatement::operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }

}  // namespace engine::store_detail
