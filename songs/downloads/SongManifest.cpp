#include "songs/downloads/SongManifest.h"

#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <map>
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

// The last manifest read of each folder, by the file it was read from: a list screen asks for
// every row, and the file only changes when it is replaced whole.
struct Read {
    ino_t inode = 0;
    std::int64_t mtimeNs = 0, size = -1;
    Json songs;
};
std::map<std::filesystem::path, Read>& Cache() {
    static std::map<std::filesystem::path, Read> cache;
    return cache;
}

// The songs object of the manifest; empty when there is none or it cannot be read.
const Json& Load(const std::filesystem::path& folder) {
    static const Json none = Json::object();
    struct stat st {};
    if (::stat(FileOf(folder).c_str(), &st) != 0) {
        Cache().erase(folder);
        return none;
    }
    const std::int64_t mtime = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    Read& read = Cache()[folder];
    if (read.inode == st.st_ino && read.mtimeNs == mtime && read.size == st.st_size)
        return read.songs;
    read = Read{st.st_ino, mtime, st.st_size, Json::object()};
    const auto text = engine::Files::ReadAll(FileOf(folder), 16u << 20);
    if (!text) return read.songs;
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.contains("songs") && doc["songs"].is_object())
        read.songs = std::move(doc["songs"]);
    return read.songs;
}

bool Save(const std::filesystem::path& folder, const Json& songs) {
    return engine::Files::ReplaceAtomically(FileOf(folder), Json{{"songs", songs}}.dump(1));
}

} // namespace

std::optional<SongManifest::Entry> SongManifest::Find(const std::filesystem::path& folder,
                                                      const std::string& name) {
    std::lock_guard lock(Lock());
    const Json& songs = Load(folder);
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
    Json songs = Load(folder); // a copy to change
    songs[name] = Json{{"length", entry.length}, {"source", entry.source}};
    return Save(folder, songs);
}

bool SongManifest::Remove(const std::filesystem::path& folder, const std::string& name) {
    std::lock_guard lock(Lock());
    Json songs = Load(folder); // a copy to change
    if (songs.erase(name) == 0) return true;
    return Save(folder, songs);
}

bool SongManifest::Rename(const std::filesystem::path& folder, const std::string& from,
                          const std::string& to) {
    std::lock_guard lock(Lock());
    Json songs = Load(folder); // a copy to change
    const auto it = songs.find(from);
    if (it == songs.end()) return true;
    Json entry = *it;
    songs.erase(it);
    songs[to] = std::move(entry);
    return Save(folder, songs);
}
