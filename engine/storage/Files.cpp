#include "engine/storage/Files.h"

#include "engine/core/Log.h"
#include "engine/core/SystemError.h"
#include "engine/storage/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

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

// mkostemp replaces these six characters with letters and digits.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryLetters = 6;

// Each folder is swept once per process, before this process first writes into it: none of
// this process's own temporaries can be live there yet, and other processes' live ones are
// young, so the age test spares them.
void sweepOnce(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<std::once_flag>> swept;
    std::error_code ec;
    std::filesystem::path key =
        std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
    if (ec) key = folder;
    std::once_flag* flag;
    {
        std::lock_guard lock(mutex);
        auto& slot = swept[key];
        if (!slot) slot = std::make_unique<std::once_flag>();
        flag = slot.get();
    }
    // Other writers into the same folder wait here until the sweep is done.
    std::call_once(*flag, [&] { Files::RemoveStaleTemporaries(folder); });
}

} // namespace

void Files::FailWritesPastTheSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

bool Files::IsTemporaryName(std::string_view name) {
    // "." + a non-empty target name + ".tmp-" + six letters or digits.
    if (name.size() < 1 + 1 + kTemporaryMark.size() + kTemporaryLetters || name.front() != '.')
        return false;
    std::string_view letters = name.substr(name.size() - kTemporaryLetters);
    for (char c : letters)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return name.substr(name.size() - kTemporaryLetters - kTemporaryMark.size(),
                       kTemporaryMark.size()) == kTemporaryMark;
}

size_t Files::RemoveStaleTemporaries(const std::filesystem::path& folder,
                                     std::chrono::seconds minAge) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
    size_t removed = 0;
    const std::time_t now = std::time(nullptr);
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& entry = it->path();
        if (!IsTemporaryName(entry.filename().string())) continue;
        struct stat info {};
        // Not followed: a link or a folder of that name is none of ours.
        if (::lstat(entry.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (now - info.st_mtime < minAge.count()) continue;
        if (::unlink(entry.c_str()) == 0) {
            ++removed;
            Log::Info("Removed " + entry.string() + ", left by an interrupted write");
        }
    }
    return removed;
}

bool Files::ReplaceAtomically(const std::filesystem::path& file, std::string_view bytes) {
    sweepOnce(file.parent_path());
    DurableFile out = DurableFile::Create(file, kTemporaryMark);
    if (!out.isOpen() || !out.Append(bytes) || out.Commit() != DurableFile::Outcome::Placed) {
        out.Abandon();
        Log::Error("Cannot write " + file.string() + ": " + SystemReason(out.error()));
        return false;
    }
    return true;
}

bool Files::AppendLine(const std::filesystem::path& file, std::string_view line) {
    if (line.find('\n') != std::string_view::npos) {
        Log::Error("Refused to append a line holding a line feed to " + file.string());
        return false;
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Cannot append to " + file.string() + ": " + SystemReason(errno));
        return false;
    }
    std::string record(line);
    record.push_back('\n');
    bool ok = writeAll(fd, record) && ::fsync(fd) == 0;
    if (!ok) Log::Error("Cannot append to " + file.string() + ": " + SystemReason(errno));
    ::close(fd);
    return ok;
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& file, size_t maxBytes,
                                          std::string* failure) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (failure) *failure = why;
        return std::nullopt;
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none comes. Reads of a
    // regular file ignore the flag.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(SystemReason(errno));
    auto closeAndFail = [&](const std::string& why) {
        ::close(fd);
        return fail(why);
    };
    auto tooLarge = [&] {
        return closeAndFail("larger than " + std::to_string(maxBytes) + " bytes");
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return closeAndFail(SystemReason(errno));
    if (!S_ISREG(info.st_mode))
        return closeAndFail(S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file");
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) return tooLarge();
    std::string out;
    out.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return closeAndFail(SystemReason(errno));
        if (n == 0) break;
        // The file may have grown since it was measured.
        if (static_cast<size_t>(n) > maxBytes - out.size()) return tooLarge();
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

} // namespace engine
