#pragma once
// File writes that a crash cannot leave half done, and a whole-file read.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    // Writes `bytes` to a temporary file beside `file`, flushes it to disk and renames it over
    // `file`: a reader sees the old content or the new, never a mix. The file is owner-only.
    // The first write into a folder removes the temporaries a crash left there (see
    // RemoveStaleTemporaries).
    static bool ReplaceAtomically(const std::filesystem::path& file, std::string_view bytes);

    // Removes, from `folder`, the regular files named as ReplaceAtomically names its temporaries
    // (".<name>.tmp-" and six letters or digits) whose last change is older than `minAge`: a
    // younger one may belong to another process's write still under way. Returns how many went.
    static size_t RemoveStaleTemporaries(const std::filesystem::path& folder,
                                         std::chrono::seconds minAge = kStaleAfter);
    // Whether `name` is one of our temporaries' names.
    static bool IsTemporaryName(std::string_view name);
    static constexpr std::chrono::seconds kStaleAfter{30};

    // Appends `line` and a line feed in one write and flushes it. A line holding a line feed
    // is refused, so every record stays one line.
    static bool AppendLine(const std::filesystem::path& file, std::string_view line);

    // Makes a write past the process's file-size limit (RLIMIT_FSIZE) fail with EFBIG, as a
    // full disk fails with ENOSPC, instead of the signal that would end the process. Programs
    // call it once at start.
    static void FailWritesPastTheSizeLimit();

    // The whole file, or none when it cannot be read. Only a regular file is read: a FIFO or a
    // device would block or never end. A file larger than `maxBytes` is refused. `failure`, when
    // given, receives why nothing was read.
    static std::optional<std::string> ReadAll(const std::filesystem::path& file,
                                              size_t maxBytes = std::numeric_limits<size_t>::max(),
                                              std::string* failure = nullptr);
};

} // namespace engine
