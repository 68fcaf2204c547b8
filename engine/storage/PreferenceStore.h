#pragma once
// The persistent key/value preference store: integers, floats and texts by key, in a SQLite
// file. Every write is its own transaction and is on disk when the call returns.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class PreferenceStore {
public:
    // Opens (or creates) the store at `file`. A file that is not a sound store is renamed
    // aside with a log line and the store starts empty, as on a first run.
    explicit PreferenceStore(std::filesystem::path file);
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

    // A key that is missing, or holds another kind of value, reads as `fallback`.
    int32_t GetInt(std::string_view key, int32_t fallback = 0);
    float GetFloat(std::string_view key, float fallback = 0.0f);
    std::string GetString(std::string_view key, std::string_view fallback = {});

    // False (with a log line) when the value could not be stored.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    const std::filesystem::path& File() const { return file_; }
    // The name the damaged file was moved to at open, or empty.
    const std::filesystem::path& SetAsidePath() const { return setAside_; }

private:
    enum class Kind { Int = 1, Float = 2, Text = 3 };
    struct Statements;

    bool open(std::string& failure);
    bool prepareStatements(std::string& failure);
    void close();
    void setAside(const std::string& failure);
    bool write(std::string_view key, Kind kind, int64_t number, double real, std::string_view text);

    std::filesystem::path file_;
    std::filesystem::path setAside_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::mutex mutex_;
};

} // namespace engine
