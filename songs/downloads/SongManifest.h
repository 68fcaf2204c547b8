#pragma once
// What the downloads verified, kept beside the songs: for each song file of a folder, by its
// name there, the length it had when it was checked and the address it came from. A song file
// counts as downloaded only while it is in here with that length. The file is small JSON,
// replaced whole by the durable write; one that cannot be read counts as empty, so its songs
// are checked again. Safe to use from several threads.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class SongManifest {
public:
    struct Entry {
        std::int64_t length = 0;
        std::string source; // the address it was fetched from ("" for a file found in place)
        bool operator==(const Entry&) const = default;
    };

    // Its name in the folder: never a song's name (those end in ".mp3").
    static constexpr const char* kFileName = "songs-manifest.json";

    static std::optional<Entry> Find(const std::filesystem::path& folder, const std::string& name);
    // Each returns false when the manifest could not be written (the reason is logged).
    static bool Record(const std::filesystem::path& folder, const std::string& name, Entry entry);
    static bool Remove(const std::filesystem::path& folder, const std::string& name);
    // The entry of `from`, if any, now under `to`.
    static bool Rename(const std::filesystem::path& folder, const std::string& from,
                       const std::string& to);
};
