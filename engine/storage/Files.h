#pragma once
// File writes that a crash cannot leave half done, and a whole-file read.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    // Writes `bytes` to a temporary file beside `file`, flushes it to disk and renames it over
    // `file`: a reader sees the old content or the new, never a mix. The file is owner-only.
    static bool ReplaceAtomically(const std::filesystem::path& file, std::string_view bytes);

    // Appends `line` and a line feed in one write and flushes it. A line holding a line feed
    // is refused, so every record stays one line.
    static bool AppendLine(const std::filesystem::path& file, std::string_view line);

    // The whole file, or none when it cannot be read.
    static std::optional<std::string> ReadAll(const std::filesystem::path& file);
};

} // namespace engine
