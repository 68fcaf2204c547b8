#include "engine/core/Application.h"
#include "engine/storage/PreferenceStore.h"

#include "engine/core/Log.h"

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
#include <vector>

namespace engine {
namespace fs = std::filesystem;

struct PreferenceStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {get, put, erase, eraseAll}) sqlite3_finalize(s);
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
        failure = "cannot create folder " + folder.string() + ": " + std::strerror(errno);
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
        failure = "cannot open " + file.string() + ": " + std::strerror(errno);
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

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    std::string failure;
    // A folder or file we cannot create is no sign of damage: nothing is set aside then.
    if (prepareFile(file_, failure)) {
        if (open(failure)) return;
        close();
        setAside(failure);
        if (prepareFile(file_, failure) && open(failure)) return;
        close();
    }
    // Not even a fresh file can be made (no space, a read-only folder): keep the session
    // working in memory rather than crash; nothing will survive a restart.
    Log::Error("Preference store " + file_.string() + " cannot be opened (" + failure +
               "); preferences are kept in memory only");
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    prepareStatements(failure);
}

PreferenceStore::~PreferenceStore() {
    close();
}

bool PreferenceStore::open(std::string& failure) {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        failure = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    auto exec = [&](const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
        failure = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        return false;
    };
    // WAL with full sync: a commit is on disk when it returns, and a kill at any moment
    // leaves the last committed state.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL")) return false;

    std::string verdict;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        failure = sqlite3_errmsg(db_);
        return false;
    }
    int rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        verdict = t ? reinterpret_cast<const char*>(t) : "";
    } else {
        verdict = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(check);
    if (verdict != "ok") {
        failure = "integrity check: " + verdict;
        return false;
    }
    if (!exec(kSchema)) return false;
    // A file holding some other database has no usable preferences table.
    if (!exec("SELECT key, value FROM preferences LIMIT 0")) return false;

    return prepareStatements(failure);
}

bool PreferenceStore::prepareStatements(std::string& failure) {
    statements_ = std::make_unique<Statements>();
    const std::pair<sqlite3_stmt**, const char*> prepared[] = {
        {&statements_->get, "SELECT value FROM preferences WHERE key = ?1"},
        {&statements_->put, "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&statements_->erase, "DELETE FROM preferences WHERE key = ?1"},
        {&statements_->eraseAll, "DELETE FROM preferences"},
    };
    for (auto& [slot, sql] : prepared) {
        if (sqlite3_prepare_v2(db_, sql, -1, slot, nullptr) != SQLITE_OK) {
            failure = sqlite3_errmsg(db_);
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

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->get;
    bindKey(s, key);
    int32_t out = fallback;
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_INTEGER)
        out = static_cast<int32_t>(sqlite3_column_int64(s, 0));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return out;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->get;
    bindKey(s, key);
    float out = fallback;
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_FLOAT)
        out = static_cast<float>(sqlite3_column_double(s, 0));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return out;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->get;
    bindKey(s, key);
    std::string out(fallback);
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return out;
}

bool PreferenceStore::HasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->get;
    bindKey(s, key);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

bool PreferenceStore::write(std::string_view key, Kind kind, int64_t number, double real,
                            std::string_view text) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->put;
    bindKey(s, key);
    switch (kind) {
    case Kind::Int:
        sqlite3_bind_int64(s, 2, number);
        break;
    case Kind::Float:
        sqlite3_bind_double(s, 2, real);
        break;
    case Kind::Text:
        bindText(s, 2, text);
        break;
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        Log::Error("Preference \"" + std::string(key) +
                   "\" was not stored: " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
    return write(key, Kind::Int, value, 0, {});
}
bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return write(key, Kind::Float, 0, value, {});
}
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return write(key, Kind::Text, 0, 0, value);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = statements_->erase;
    bindKey(s, key);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        Log::Error("Preference \"" + std::string(key) +
                   "\" was not deleted: " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    int rc = sqlite3_step(statements_->eraseAll);
    sqlite3_reset(statements_->eraseAll);
    if (rc != SQLITE_DONE) {
        Log::Error(std::string("Preferences were not cleared: ") + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

} // namespace engine
