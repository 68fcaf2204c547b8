#pragma once
// The persistent key/value preference store: integers, floats and texts by key, in a SQLite
// file. Every write (a single value, or several through SetMany) is one transaction and is on
// disk when the call returns.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

class PreferenceStore {
public:
    // Opens (or creates) the store at `file`. A file that SQLite finds corrupt or not a
    // database is renamed aside with a log line and the store starts empty, as on a first run.
    // A store another process holds locked is waited for, up to `busyWait` in all; if it stays
    // locked, or fails to open for any other reason, the file is left as it is and this store
    // is closed: reads give their fallback, writes are refused with a log line (IsOpen() and
    // OpenFailure() say so). Starting empty over a sound store would lose the user's sign-in.
    explicit PreferenceStore(std::filesystem::path file,
                             std::chrono::milliseconds busyWait = kBusyWait);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // $<envPrefix>_PREFS when set, else $XDG_CONFIG_HOME/<name>/preferences.sqlite (the
    // application's identity)
    // (~/.config when XDG_CONFIG_HOME is unset); on Android a folder beside the app's files
    // folder. Kept apart from the data folder, which the cache clearing empties.
    static std::filesystem::path DefaultPath();

    // The process-wide store, opened at DefaultPath() on first use.
    static PreferenceStore& Default();
    // Reopens the process-wide store at `file` (tests point it at a temporary folder).
    static void UseFile(const std::filesystem::path& file);

    static constexpr std::chrono::milliseconds kBusyWait{5000};

    // False when the store could not be opened (see the constructor); why is in OpenFailure().
    bool IsOpen() const { return statements_ != nullptr; }
    const std::string& OpenFailure() const { return openFailure_; }

    // A key that is missing, or holds another kind of value, reads as `fallback`; so does a
    // read that fails (logged). Code that acts on a missing key asks ReadString instead.
    int32_t GetInt(std::string_view key, int32_t fallback = 0);
    float GetFloat(std::string_view key, float fallback = 0.0f);
    std::string GetString(std::string_view key, std::string_view fallback = {});

    // False (with a log line) when the value could not be stored.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // One value of SetMany. The views must outlive the call.
    struct Entry {
        enum class Kind { Int = 1, Float = 2, Text = 3 };
        static Entry Int(std::string_view key, int32_t value) { return {key, Kind::Int, value}; }
        static Entry Float(std::string_view key, float value) {
            return {key, Kind::Float, 0, value};
        }
        static Entry Text(std::string_view key, std::string_view value) {
            return {key, Kind::Text, 0, 0, value};
        }
        std::string_view key;
        Kind kind = Kind::Text;
        int64_t number = 0;
        double real = 0;
        std::string_view text;
    };
    // Writes every entry in one transaction: all are stored, or (false, with a log line naming
    // the keys) none is.
    bool SetMany(const std::vector<Entry>& entries);

    // What a look-up learnt: a text, that the store holds none under the key (missing, or
    // another kind), or nothing at all (the store is not open, or the read failed; logged).
    enum class Read { Value, Absent, Failed };
    // Reads the text under `key` into `out` (left as it is unless Value).
    Read ReadString(std::string_view key, std::string& out);

    // Whether `key` holds a value of any kind: Value, Absent, or Failed (logged).
    Read Find(std::string_view key);
    // False for a missing key and for a read that failed (logged).
    bool HasKey(std::string_view key);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    const std::filesystem::path& File() const { return file_; }
    // The name the damaged file was moved to at open, or empty.
    const std::filesystem::path& SetAsidePath() const { return setAside_; }

private:
    struct Statements;
    enum class Outcome { Opened, Damaged, Busy, Failed };

    Outcome open(std::string& failure);
    Outcome openWaiting(std::chrono::milliseconds busyWait, std::string& failure);
    bool prepareStatements(std::string& failure);
    void close();
    void setAside(const std::string& failure);
    void openInMemory(const std::string& failure);
    // Whether the store is open for reads and writes; logs `refusal` and why when not.
    bool usable(const std::string& refusal);
    // Binds and runs one upsert; the caller holds the lock.
    bool put(const Entry& entry);
    bool write(const Entry& entry);

    std::filesystem::path file_;
    std::filesystem::path setAside_;
    std::string openFailure_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::mutex mutex_;
};

} // namespace engine
