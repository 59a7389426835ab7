/*
 * Stores event rows in a SQLite table and reads them back through a separate read-only connection.
 * EventFile::open readies the connection, the table and one insert statement, and append reuses
 * that statement for each row of a batch inside one transaction. Both connections are opened
 * without SQLite's own mutex, so a connection must not be used by two threads at once.
 */
#include "platform/analytics/EventFile.h"

#include <algorithm>
#include <string_view>

#include "platform/os/Os.h"

namespace dl::analytics {
namespace {

using store::DbHandle;
using store::StmtHandle;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS events("
    "id INTEGER PRIMARY KEY, time INTEGER NOT NULL, session TEXT NOT NULL, "
    "name TEXT NOT NULL, params TEXT NOT NULL)";
constexpr const char* kInsert = "INSERT INTO events(time, session, name, params) VALUES(?1, ?2, ?3, ?4)";
constexpr const char* kSelect = "SELECT time, session, name, params FROM events ORDER BY id";

// Another copy of the game may hold the write lock for a moment; the writer
// thread can afford to wait for it, the game's thread never does.
constexpr int kBusyTimeoutMs = 2000;

std::string message(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must stay alive and
// unchanged until the step that reads it. append binds all four parameters anew before each step.
void bindText(sqlite3_stmt* st, int i, const std::string& text) {
    sqlite3_bind_text64(st, i, text.c_str(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* st, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    // The byte count is asked for after the text, so it measures the UTF-8 form just fetched. A
    // NULL column becomes an empty string.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

}  // namespace

// db_ is declared before insert_, so destruction finalises the statement before its connection
// closes.
EventFile::EventFile(DbHandle db, StmtHandle insert) : db_(std::move(db)), insert_(std::move(insert)) {}

std::unique_ptr<EventFile> EventFile::open(const std::filesystem::path& file, std::string& why) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open usually still yields a connection that has to be closed, so it gets its owner
    // before rc is checked.
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        why = message(raw, rc);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    for (const char* sql : {os::journalModePragma(), "PRAGMA synchronous=NORMAL", kCreateTable}) {
        rc = sqlite3_exec(raw, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            why = message(raw, rc);
            return nullptr;
        }
    }
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v3(raw, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    StmtHandle insert(st);
    if (rc != SQLITE_OK) {
        why = message(raw, rc);
        return nullptr;
    }
    return std::unique_ptr<EventFile>(new EventFile(std::move(db), std::move(insert)));
}

std::string EventFile::append(const std::vector<EventRow>& rows) {
    sqlite3* db = db_.get();
    // IMMEDIATE takes the write lock here, so waiting for another writer happens before the first
    // insert. On failure no transaction is open and none needs rolling back.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return message(db, rc);
    sqlite3_stmt* st = insert_.get();
    for (const EventRow& row : rows) {
        sqlite3_bind_int64(st, 1, row.timeMs);
        bindText(st, 2, row.session);
        bindText(st, 3, row.name);
        bindText(st, 4, row.params);
        rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) break;
    }
    // SQLITE_DONE means that every insert worked, since the loop stops at the first failure. If
    // the second of three rows fails, the third is not tried and the rollback drops the first, so
    // the caller can retry the whole batch without duplicates.
    if (rc == SQLITE_DONE) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    // Read before the rollback, which would replace the connection's error message.
    std::string why = message(db, rc);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return why;
}

bool readEvents(const std::filesystem::path& file, const std::function<void(const EventRow&)>& row,
                std::string& why) {
    // A pipe or a device would block the read for ever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "not a regular file; move it aside";
        return false;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        why = message(raw, rc);
        return false;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(raw, kSelect, -1, &st, nullptr);
    StmtHandle select(st);
    if (rc != SQLITE_OK) {
        why = message(raw, rc);
        return false;
    }
    // Rows are handed over as they are read: when a later step fails, the caller has already
    // received the earlier ones.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        row(EventRow{sqlite3_column_int64(st, 0), columnText(st, 1), columnText(st, 2), columnText(st, 3)});
    if (rc == SQLITE_DONE) return true;
    why = message(raw, rc);
    return false;
}

}  // namespace dl::analytics
