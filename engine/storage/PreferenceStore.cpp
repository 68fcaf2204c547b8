#include "engine/storage/PreferenceStore.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SystemError.h"

#include <fcntl.h>
#include <sqlite3.h>

#ifdef __ANDROID__
#include <SDL_system.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

struct PreferenceStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {get, put, erase, eraseAll, begin, commit, rollback})
            sqlite3_finalize(s);
    }
};

namespace {

// The value column has no declared type, so SQLite keeps each value in the kind it was given.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Folders we create hold the token and the user record: owner only.
bool makeFolders(const fs::path& folder, std::string& failure) {
    if (folder.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    if (!makeFolders(folder.parent_path(), failure)) return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        failure = "cannot create folder " + folder.string() + ": " + SystemReason(errno);
        return false;
    }
    return true;
}

// Creates the file owner-only before SQLite opens it; its -wal and -shm files take the same
// mode. An existing file is tightened too.
bool prepareFile(const fs::path& file, std::string& failure) {
    if (!makeFolders(file.parent_path(), failure)) return false;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = "cannot open " + file.string() + ": " + SystemReason(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// An empty view may have no data pointer, which SQLite would store as NULL.
void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void bindKey(sqlite3_stmt* s, std::string_view key) {
    bindText(s, 1, key);
}

} // namespace

PreferenceStore::PreferenceStore(fs::path file, std::chrono::milliseconds busyWait)
    : file_(std::move(file)) {
    std::string failure;
    // A folder or file we cannot create is no sign of damage: nothing is set aside then.
    if (!prepareFile(file_, failure)) {
        openInMemory(failure);
        return;
    }
    Outcome outcome = openWaiting(busyWait, failure);
    if (outcome == Outcome::Opened) return;
    close();
    if (outcome == Outcome::Damaged) {
        setAside(failure);
        if (prepareFile(file_, failure) && openWaiting(busyWait, failure) == Outcome::Opened)
            return;
        close();
        openInMemory(failure);
        return;
    }
    // Locked by another process, or failing for a reason that says nothing about its content:
    // the file may hold the user's sign-in, so it is left untouched and nothing is written.
    openFailure_ = failure;
    Log::Error("Preference store " + file_.string() + " cannot be opened (" + failure +
               "); it is left as it is and preferences will not be stored");
}

void PreferenceStore::openInMemory(const std::string& failure) {
    // Not even a fresh file can be made (no space, a read-only folder): keep the session
    // working in memory rather than crash; nothing will survive a restart.
    Log::Error("Preference store " + file_.string() + " cannot be opened (" + failure +
               "); preferences are kept in memory only");
    std::string ignored;
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    prepareStatements(ignored);
}

PreferenceStore::~PreferenceStore() {
    close();
}

namespace {

// A lock held by another process is retried in short rounds, so that a wait can be told
// apart from a failure and the whole wait stays bounded.
constexpr int kBusyRoundMs = 250;

} // namespace

PreferenceStore::Outcome PreferenceStore::openWaiting(std::chrono::milliseconds busyWait,
                                                      std::string& failure) {
    const auto deadline = std::chrono::steady_clock::now() + busyWait;
    for (bool waited = false;; waited = true) {
        Outcome outcome = open(failure);
        if (outcome != Outcome::Busy) return outcome;
        close();
        if (!waited)
            Log::Warning("Preference store " + file_.string() +
                         " is locked by another process; waiting up to " +
                         std::to_string(busyWait.count()) + " ms");
        if (std::chrono::steady_clock::now() >= deadline) return Outcome::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

PreferenceStore::Outcome PreferenceStore::open(std::string& failure) {
    // What a failed step says about the file: damage is only what SQLite itself calls so.
    auto outcomeOf = [](int rc) {
        switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Outcome::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Busy;
        default:
            return Outcome::Failed;
        }
    };
    if (int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
        rc != SQLITE_OK) {
        failure = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return outcomeOf(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyRoundMs);
    int rc = SQLITE_OK;
    auto exec = [&](const char* sql) {
        char* error = nullptr;
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
        if (rc == SQLITE_OK) return true;
        failure = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        return false;
    };
    // WAL with full sync: a commit is on disk when it returns, and a kill at any moment
    // leaves the last committed state.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL")) return outcomeOf(rc);

    std::string verdict;
    sqlite3_stmt* check = nullptr;
    if (rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr); rc != SQLITE_OK) {
        failure = sqlite3_errmsg(db_);
        return outcomeOf(rc);
    }
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        verdict = t ? reinterpret_cast<const char*>(t) : "";
    } else {
        verdict = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) {
        failure = "integrity check: " + verdict;
        return outcomeOf(rc);
    }
    // The check ran and found damage.
    if (verdict != "ok") {
        failure = "integrity check: " + verdict;
        return Outcome::Damaged;
    }
    if (!exec(kSchema)) return outcomeOf(rc);
    // A file holding some other database has no usable preferences table: it is no store of
    // ours, as good as not a database.
    if (!exec("SELECT key, value FROM preferences LIMIT 0"))
        return outcomeOf(rc) == Outcome::Busy ? Outcome::Busy : Outcome::Damaged;
    sqlite3_busy_timeout(db_, 2000);
    if (!prepareStatements(failure)) return outcomeOf(sqlite3_errcode(db_));
    return Outcome::Opened;
}

bool PreferenceStore::prepareStatements(std::string& failure) {
    statements_ = std::make_unique<Statements>();
    const std::pair<sqlite3_stmt**, const char*> prepared[] = {
        {&statements_->get, "SELECT value FROM preferences WHERE key = ?1"},
        {&statements_->put, "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&statements_->erase, "DELETE FROM preferences WHERE key = ?1"},
        {&statements_->eraseAll, "DELETE FROM preferences"},
        // Immediate: the write lock is taken at the start, so no write can fail half way
        // for want of it.
        {&statements_->begin, "BEGIN IMMEDIATE"},
        {&statements_->commit, "COMMIT"},
        {&statements_->rollback, "ROLLBACK"},
    };
    for (auto& [slot, sql] : prepared) {
        if (sqlite3_prepare_v2(db_, sql, -1, slot, nullptr) != SQLITE_OK) {
            failure = sqlite3_errmsg(db_);
            statements_.reset();
            return false;
        }
    }
    return true;
}

void PreferenceStore::close() {
    statements_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PreferenceStore::setAside(const std::string& failure) {
    std::error_code ec;
    fs::path target = file_.string() + ".damaged-" + utcStamp();
    for (int n = 1; fs::exists(target, ec); ++n)
        target = file_.string() + ".damaged-" + utcStamp() + "-" + std::to_string(n);
    if (fs::exists(file_, ec)) {
        fs::rename(file_, target, ec);
        if (ec) {
            fs::remove(file_, ec);
            target.clear();
        }
    } else {
        target.clear();
    }
    // The write-ahead log belongs to the damaged file: keep it beside it, never replay it
    // into the fresh one.
    fs::path wal = file_.string() + "-wal";
    if (fs::exists(wal, ec)) {
        if (target.empty())
            fs::remove(wal, ec);
        else
            fs::rename(wal, target.string() + "-wal", ec);
    }
    fs::remove(file_.string() + "-shm", ec);
    setAside_ = target;
    Log::Warning("Preference store " + file_.string() + " is damaged or unreadable (" + failure +
                 "); " + (target.empty() ? "removed" : "set aside as " + target.string()) +
                 "; starting with empty preferences");
}

fs::path PreferenceStore::DefaultPath() {
    const Application::Identity& id = Application::identity();
    std::string prefs = envOr((id.envPrefix + "_PREFS").c_str());
    if (!prefs.empty()) return prefs;
#ifdef __ANDROID__
    // Beside the app's files folder, not in it: clearing the caches empties that folder.
    if (const char* internal = SDL_AndroidGetInternalStoragePath())
        return fs::path(internal).parent_path() / (id.name + "_prefs") / "preferences.sqlite";
#endif
    fs::path base = envOr("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative value.
    if (base.empty() || base.is_relative()) {
        std::string home = envOr("HOME");
        base = fs::path(home.empty() ? "." : home) / ".config";
    }
    return base / id.name / "preferences.sqlite";
}

namespace {
std::mutex g_defaultMutex;
std::unique_ptr<PreferenceStore> g_default;
} // namespace

PreferenceStore& PreferenceStore::Default() {
    std::lock_guard lock(g_defaultMutex);
    if (!g_default) g_default = std::make_unique<PreferenceStore>(DefaultPath());
    return *g_default;
}

void PreferenceStore::UseFile(const fs::path& file) {
    std::lock_guard lock(g_defaultMutex);
    g_default.reset();
    g_default = std::make_unique<PreferenceStore>(file);
}

namespace {

// Looks `key` up with `get` and hands its row (or none) to `read`; a step that neither finds a
// row nor finishes is a failed read, not a missing key: it is logged and `failed` is true.
template <typename Read>
auto lookUp(sqlite3* db, sqlite3_stmt* get, std::string_view key, bool& failed, Read read) {
    bindKey(get, key);
    const int rc = sqlite3_step(get);
    failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (failed)
        Log::Error("Preference \"" + std::string(key) +
                   "\" could not be read: " + sqlite3_errmsg(db));
    auto out = read(rc == SQLITE_ROW ? get : nullptr);
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return out;
}

std::string textOf(sqlite3_stmt* row) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 0)));
}

} // namespace

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) {
    std::lock_guard lock(mutex_);
    if (!statements_) return fallback;
    bool failed = false;
    return lookUp(db_, statements_->get, key, failed, [&](sqlite3_stmt* row) {
        return row && sqlite3_column_type(row, 0) == SQLITE_INTEGER
                   ? static_cast<int32_t>(sqlite3_column_int64(row, 0))
                   : fallback;
    });
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) {
    std::lock_guard lock(mutex_);
    if (!statements_) return fallback;
    bool failed = false;
    return lookUp(db_, statements_->get, key, failed, [&](sqlite3_stmt* row) {
        return row && sqlite3_column_type(row, 0) == SQLITE_FLOAT
                   ? static_cast<float>(sqlite3_column_double(row, 0))
                   : fallback;
    });
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) {
    std::lock_guard lock(mutex_);
    if (!statements_) return std::string(fallback);
    bool failed = false;
    return lookUp(db_, statements_->get, key, failed, [&](sqlite3_stmt* row) {
        return row && sqlite3_column_type(row, 0) == SQLITE_TEXT ? textOf(row)
                                                                 : std::string(fallback);
    });
}

PreferenceStore::Read PreferenceStore::ReadString(std::string_view key, std::string& out) {
    std::lock_guard lock(mutex_);
    if (!usable("Preference \"" + std::string(key) + "\" could not be read")) return Read::Failed;
    bool failed = false;
    const bool found = lookUp(db_, statements_->get, key, failed, [&](sqlite3_stmt* row) {
        if (!row || sqlite3_column_type(row, 0) != SQLITE_TEXT) return false;
        out = textOf(row);
        return true;
    });
    return failed ? Read::Failed : found ? Read::Value : Read::Absent;
}

PreferenceStore::Read PreferenceStore::Find(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!usable("Preference \"" + std::string(key) + "\" could not be read")) return Read::Failed;
    bool failed = false;
    const bool found = lookUp(db_, statements_->get, key, failed,
                              [](sqlite3_stmt* row) { return row != nullptr; });
    return failed ? Read::Failed : found ? Read::Value : Read::Absent;
}

bool PreferenceStore::HasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!statements_) return false;
    bool failed = false;
    return lookUp(db_, statements_->get, key, failed,
                  [](sqlite3_stmt* row) { return row != nullptr; });
}

bool PreferenceStore::usable(const std::string& refusal) {
    if (statements_) return true;
    Log::Error(refusal + ": the preference store " + file_.string() + " is not open (" +
               openFailure_ + ")");
    return false;
}

bool PreferenceStore::put(const Entry& entry) {
    sqlite3_stmt* s = statements_->put;
    bindKey(s, entry.key);
    switch (entry.kind) {
    case Entry::Kind::Int:
        sqlite3_bind_int64(s, 2, entry.number);
        break;
    case Entry::Kind::Float:
        sqlite3_bind_double(s, 2, entry.real);
        break;
    case Entry::Kind::Text:
        bindText(s, 2, entry.text);
        break;
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

bool PreferenceStore::write(const Entry& entry) {
    std::lock_guard lock(mutex_);
    const std::string what = "Preference \"" + std::string(entry.key) + "\" was";
    if (!usable(what + " not stored")) return false;
    if (!put(entry)) {
        Log::Error(what + " not stored: " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
    return write(Entry::Int(key, value));
}
bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return write(Entry::Float(key, value));
}
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return write(Entry::Text(key, value));
}

bool PreferenceStore::SetMany(const std::vector<Entry>& entries) {
    std::lock_guard lock(mutex_);
    std::string what = "Preferences";
    for (size_t i = 0; i < entries.size(); ++i)
        what += (i ? ", \"" : " \"") + std::string(entries[i].key) + "\"";
    what += " were";
    if (!usable(what + " not stored")) return false;
    auto step = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    bool ok = step(statements_->begin);
    for (size_t i = 0; ok && i < entries.size(); ++i) ok = put(entries[i]);
    ok = ok && step(statements_->commit);
    if (!ok) {
        std::string failure = sqlite3_errmsg(db_);
        // Some failures end the transaction by themselves.
        if (!sqlite3_get_autocommit(db_)) step(statements_->rollback);
        Log::Error(what + " not stored: " + failure);
    }
    return ok;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const std::string what = "Preference \"" + std::string(key) + "\" was";
    if (!usable(what + " not deleted")) return false;
    sqlite3_stmt* s = statements_->erase;
    bindKey(s, key);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        Log::Error(what + " not deleted: " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (!usable("Preferences were not cleared")) return false;
    int rc = sqlite3_step(statements_->eraseAll);
    sqlite3_reset(statements_->eraseAll);
    if (rc != SQLITE_DONE) {
        Log::Error(std::string("Preferences were not cleared: ") + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

} // namespace engine
