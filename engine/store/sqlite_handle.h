// Owners for SQLite connections and statements, declared without SQLite's header so that
// the store's private headers stay free of it.
#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::store_detail {

struct CloseDatabase {
    void operator()(sqlite3* db) const noexcept;
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const noexcept;
};

using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

}  // namespace engine::store_detail
