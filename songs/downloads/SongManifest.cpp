#include "songs/downloads/SongManifest.h"

#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace {

using Json = nlohmann::json;

// Every read-change-write of any folder's manifest, one at a time.
std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path FileOf(const std::filesystem::path& folder) {
    return folder / SongManifest::kFileName;
}

// The songs object of the manifest; empty when there is none or it cannot be read.
Json Load(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::exists(FileOf(folder), ec)) return Json::object();
    const auto text = engine::Files::ReadAll(FileOf(folder), 16u << 20);
    if (!text) return Json::object();
    Json doc = Json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("songs") || !doc["songs"].is_object())
        return Json::object();
    return doc["songs"];
}

bool Save(const std::filesystem::path& folder, const Json& songs) {
    return engine::Files::ReplaceAtomically(FileOf(folder), Json{{"songs", songs}}.dump(1));
}

} // namespace

std::optional<SongManifest::Entry> SongManifest::Find(const std::filesystem::path& folder,
                                                      const std::string& name) {
    std::lock_guard lock(Lock());
    const Json songs = Load(folder);
    const auto it = songs.find(name);
    if (it == songs.end() || !it->is_object()) return std::nullopt;
    const auto length = it->find("length");
    if (length == it->end() || !length->is_number_integer() || length->get<std::int64_t>() < 0)
        return std::nullopt;
    Entry entry{length->get<std::int64_t>(), {}};
    if (const auto source = it->find("source"); source != it->end() && source->is_string())
        entry.source = source->get<std::string>();
    return entry;
}

bool SongManifest::Record(const std::filesystem::path& folder, const std::string& name,
                          Entry entry) {
    std::lock_guard lock(Lock());
    Json songs = Load(folder);
    songs[name] = Json{{"length", entry.length}, {"source", entry.source}};
    return Save(folder, songs);
}

bool SongManifest::Remove(const std::filesystem::path& folder, const std::string& name) {
    std::lock_guard lock(Lock());
    Json songs = Load(folder);
    if (songs.erase(name) == 0) return true;
    return Save(folder, songs);
}

bool SongManifest::Rename(const std::filesystem::path& folder, const std::string& from,
                          const std::string& to) {
    std::lock_guard lock(Lock());
    Json songs = Load(folder);
    const auto it = songs.find(from);
    if (it == songs.end()) return true;
    Json entry = *it;
    songs.erase(it);
    songs[to] = std::move(entry);
    return Save(folder, songs);
}
