#pragma once
// Maps a requested media path to a file inside the content folder, refusing anything that could
// leave it ("..", absolute paths, NUL, backslashes, odd characters, symbolic links outside).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

class MediaFiles {
public:
    explicit MediaFiles(std::filesystem::path root);

    // The regular file for `relative` ("songs/abc.mp3"), or nothing when it is unsafe or missing.
    std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
    static bool IsSafeRelativePath(std::string_view relative);
    static std::string ContentType(const std::filesystem::path& file);
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace devserver
