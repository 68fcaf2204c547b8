#pragma once
// Maps a requested media path to a file inside the content folder, refusing anything that could
// leave it ("..", absolute paths, NUL, backslashes, odd characters, symbolic links outside).

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

class MediaFiles {
public:
    explicit MediaFiles(std::filesystem::path root);

    // The regular file for `relative` ("songs/abc.mp3"), or nothing when it is unsafe or missing.
    std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
    static bool IsSafeRelativePath(std::string_view relative);
    static std::string ContentType(const std::filesystem::path& file);

    // Byte ranges as parsed from a "Range" header: (first, last), -1 where a side is missing.
    using Ranges = std::vector<std::pair<ssize_t, ssize_t>>;
    enum class RangeAnswer { Whole, Partial, Unsatisfiable };
    // Judges `ranges` against a file of `size` bytes as RFC 9110 does, and rewrites them to the
    // bytes to send: an end past the file ends at its last byte, a suffix longer than the file
    // is the whole file, ranges that start past the end are dropped (none left: 416). An
    // invalid range, or more than 16, and the header is ignored.
    static RangeAnswer JudgeRanges(Ranges& ranges, size_t size);
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace devserver
