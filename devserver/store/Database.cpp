/*
 * Wraps the SQLite C API so that handles are released by destructors and failures to open,
 * prepare, step or execute become std::runtime_error. A caller prepares a statement, binds values,
 * then steps through rows or runs it once. Statements borrow the connection and must be destroyed
 * before the Database. The wrapper's methods take no lock themselves, so a sequence that must not
 * be interleaved needs the mutex or a transaction around it.
 */
#include "devserver/store/Database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace devserver {

Database::Statement::Statement(sqlite3* db, const char* sql) : db_(db), stmt_(nullptr) {
    // When preparing fails SQLite sets the handle to null, so throwing here leaks nothing,
    // although the destructor won't run for a half-built object.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
}

Database::Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Database::Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // Cleared so that the moved-from object's destructor doesn't finalize the same handle a second
    // time.
    other.stmt_ = nullptr;
}

Database::Statement& Database::Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so callers may bind temporaries.
    // Parameter indexes start at 1, whereas result columns start at 0.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Database::Statement& Database::Statement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Database::Statement& Database::Statement::Bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

Database::Statement& Database::Statement::BindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

Database::Statement& Database::Statement::BindOptional(int index, std::string_view text) {
    return text.empty() ? BindNull(index) : Bind(index, text);
}

bool Database::Statement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_));
}

// NULL reads as an empty string; use IsNull to tell them apart. The text is fetched before its
// byte count, since fetching may convert the value and change its length. Using the count keeps
// embedded zero bytes.
std::string Database::Statement::Text(int column) const {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
}

int64_t Database::Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

bool Database::Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails. Its message must be
        // copied before the close frees it, and the close is needed here because the destructor
        // doesn't run when a constructor throws.
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("database: cannot open " + path + ": " + reason);
    }
    // Waits up to 5000 ms for a lock held by another connection. It is set first so that the
    // statements below benefit as well.
    sqlite3_busy_timeout(db_, 5000);
    // WAL keeps the file consistent when the process is killed mid-write; FULL makes every
    // committed transaction durable.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    // SQLite leaves foreign keys unenforced by default, and the setting belongs to the connection,
    // so it is made on each open.
    Exec("PRAGMA foreign_keys=ON");
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is SQLite's own allocation: it is copied, then freed, before the throw.
        std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("database: " + reason);
    }
}

Database::Statement Database::Prepare(const char* sql) {
    return Statement(db_, sql);
}

// Reports the latest INSERT, UPDATE or DELETE on the whole connection, so read it under the same
// lock as that statement.
int Database::Changes() const {
    return sqlite3_changes(db_);
}

} // namespace devserver
