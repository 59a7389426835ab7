#pragma once
// Small owning handles for SQLite connections and statements, shared by the
// preference store and its checkpoint thread.

#include <memory>

#include <sqlite3.h>

namespace dl::store {

struct CloseDb {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};

using DbHandle = std::unique_ptr<sqlite3, CloseDb>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

}  // namespace dl::store
