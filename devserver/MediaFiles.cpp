/*
 * Turns a requested name into a file below one root folder, names its content type and works out
 * which bytes a range request gets. Resolve first checks the text of the path, then where it
 * really leads on disk. The root is made canonical once, at construction, so that both sides of
 * that comparison have the same form.
 */
#include "devserver/MediaFiles.h"

#include <algorithm>

namespace devserver {
namespace fs = std::filesystem;

MediaFiles::MediaFiles(fs::path root) {
    std::error_code ec;
    root_ = fs::weakly_canonical(root, ec);
    // A failed call leaves root_ empty, so the path is then kept as it was given.
    if (ec) root_ = std::move(root);
}

bool MediaFiles::IsSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.size() > 512 || relative.front() == '/') return false;
    size_t start = 0;
    // The "<=" lets a trailing slash produce one last, empty segment: "songs/" has size 6, the
    // second round starts at 6, and the path is refused.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view segment = relative.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> MediaFiles::Resolve(std::string_view relative) const {
    if (!IsSafeRelativePath(relative)) return std::nullopt;
    std::error_code ec;
    fs::path candidate = fs::weakly_canonical(root_ / fs::path(std::string(relative)), ec);
    if (ec) return std::nullopt;
    // A symbolic link inside the folder must not lead out of it.
    auto [rootEnd, candidateIt] =
        std::mismatch(root_.begin(), root_.end(), candidate.begin(), candidate.end());
    // Compared by path component, so with the root "/data/media" a file in "/data/media2" does not
    // count as inside.
    if (rootEnd != root_.end()) return std::nullopt;
    if (!fs::is_regular_file(candidate, ec)) return std::nullopt;
    return candidate;
}

std::string MediaFiles::ContentType(const fs::path& file) {
    // The comparison is case-sensitive: "a.MP3" falls through to the general type.
    const std::string ext = file.extension().string();
    if (ext == ".mp3") return "audio/mpeg";
    if (ext == ".png") return "image/png";
    if (ext == ".json") return "application/json";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".mp4") return "video/mp4";
    return "application/octet-stream";
}

MediaFiles::RangeAnswer MediaFiles::JudgeRanges(Ranges& ranges, size_t size) {
    // Many ranges would let a short header ask for the file many times over.
    constexpr size_t kMostRanges = 16;
    if (ranges.empty() || ranges.size() > kMostRanges) return RangeAnswer::Whole;
    // Signed, so that it compares correctly with the -1 of a missing side.
    const auto end = static_cast<ssize_t>(size);
    Ranges kept;
    for (auto [first, last] : ranges) {
        // No first byte means a suffix, with `last` as its length: of 1000 bytes, (-1, 200)
        // becomes 800 to 999 and (-1, 5000) becomes 0 to 999.
        if (first < 0) {
            if (last < 0) return RangeAnswer::Whole;
            if (last == 0 || end == 0) continue;
            kept.emplace_back(std::max<ssize_t>(0, end - last), end - 1);
        } else {
            // One reversed range such as (500, 100) discards the whole header, even after good
            // ones; `ranges` is still unchanged then.
            if (last >= 0 && last < first) return RangeAnswer::Whole;
            if (first >= end) continue;
            // Of 1000 bytes, both (900, -1) and (900, 5000) become 900 to 999.
            kept.emplace_back(first, last < 0 || last >= end ? end - 1 : last);
        }
    }
    if (kept.empty()) return RangeAnswer::Unsatisfiable;
    ranges = std::move(kept);
    return RangeAnswer::Partial;
}

} // namespace devserver
