#pragma once
// A small SQLite wrapper: one connection, prepared statements with bound values (outside input
// never becomes SQL text) and transactions that roll back when the work throws.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

class Database {
public:
    class Statement {
    public:
        Statement(sqlite3* db, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        Statement(Statement&& other) noexcept;

        Statement& Bind(int index, std::string_view text);
        Statement& Bind(int index, int64_t value);
        Statement& Bind(int index, int value) { return Bind(index, int64_t(value)); }
        Statement& Bind(int index, double value);
        Statement& BindNull(int index);
        // Binds the text, or NULL when it is empty (for unique columns that may be unset).
        Statement& BindOptional(int index, std::string_view text);
        // True while a row is available; throws on an error.
        bool Step();
        void Run() { Step(); }
        std::string Text(int column) const;
        int64_t Int(int column) const;
        bool IsNull(int column) const;

    private:
        sqlite3* db_;
        sqlite3_stmt* stmt_;
    };

    // Opens (creating when missing) the database file; throws std::runtime_error on failure.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const char* sql);
    Statement Prepare(const char* sql);
    int Changes() const;

    // Runs `work` inside BEGIN IMMEDIATE / COMMIT under the connection's lock; any exception
    // rolls the transaction back and propagates.
    template <class F>
    auto Transaction(F&& work) -> decltype(work()) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        Exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                Exec("COMMIT");
            } else {
                auto result = work();
                Exec("COMMIT");
                return result;
            }
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
    }
    std::recursive_mutex& Mutex() { return mutex_; }

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

} // namespace devserver
