#include "engine/storage/Files.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The rename itself is only durable once the folder's entry is on disk.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string reason() {
    return std::strerror(errno);
}

} // namespace

bool Files::ReplaceAtomically(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path folder = file.parent_path();
    std::string pattern = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Error("Cannot write " + file.string() + ": " + reason());
        return false;
    }
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    std::string failure = ok ? std::string() : reason();
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = reason();
    }
    if (ok && ::rename(pattern.c_str(), file.c_str()) != 0) {
        ok = false;
        failure = reason();
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        Log::Error("Cannot write " + file.string() + ": " + failure);
        return false;
    }
    syncFolder(folder);
    return true;
}

bool Files::AppendLine(const std::filesystem::path& file, std::string_view line) {
    if (line.find('\n') != std::string_view::npos) {
        Log::Error("Refused to append a line holding a line feed to " + file.string());
        return false;
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Cannot append to " + file.string() + ": " + reason());
        return false;
    }
    std::string record(line);
    record.push_back('\n');
    bool ok = writeAll(fd, record) && ::fsync(fd) == 0;
    if (!ok) Log::Error("Cannot append to " + file.string() + ": " + reason());
    ::close(fd);
    return ok;
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    out.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

} // namespace engine
