/*
 * Creates or reopens a file, writes it through a raw descriptor and renames it onto its target.
 * The usual path is Create or Open, then Append, then Commit. The steps share the descriptor, -1
 * once closed, and the last error number, which a later success does not reset. Dropping an
 * unplaced file from Create removes it, while one from Open is only closed.
 */
#include "engine/storage/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace engine {
namespace {

// The rename itself is only durable once the folder's entry is on disk.
void FlushFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

DurableFile DurableFile::Create(const std::filesystem::path& target, std::string_view mark,
                                std::string_view suffix) {
    DurableFile file;
    file.target_ = target;
    file.removeWhenDropped_ = true;
    // Beside the target, so that the rename stays within one file system.
    std::string name = "." + target.filename().string();
    name += mark;
    name += "XXXXXX";
    name += suffix;
    std::string pattern = (target.parent_path() / name).string();
    // Target "song.ogg", mark ".tmp-" and suffix ".part" give ".song.ogg.tmp-XXXXXX.part"; the
    // length 5 tells mkostemps where the X's end, and it writes the chosen name into the pattern.
    file.fd_ = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (file.fd_ < 0) {
        file.error_ = errno;
        return file;
    }
    // Set only on success, so Abandon after a failed Create has nothing to unlink.
    file.temporary_ = std::move(pattern);
    return file;
}

DurableFile DurableFile::Open(const std::filesystem::path& partial, Resume how,
                              const std::filesystem::path& target) {
    DurableFile file;
    file.temporary_ = partial;
    file.target_ = target;
    const int flags = O_WRONLY | O_CLOEXEC | (how == Resume::AsItIs ? 0 : O_CREAT);
    file.fd_ = ::open(partial.c_str(), flags, 0600);
    if (file.fd_ < 0) {
        file.error_ = errno;
        return file;
    }
    // Without O_APPEND the offset starts at 0, so AtEnd must seek or writes would overwrite the
    // kept bytes.
    if ((how == Resume::AtEnd && ::lseek(file.fd_, 0, SEEK_END) < 0) ||
        (how == Resume::Empty && ::ftruncate(file.fd_, 0) != 0)) {
        file.error_ = errno;
        ::close(std::exchange(file.fd_, -1));
    }
    return file;
}

DurableFile::DurableFile(DurableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_),
      removeWhenDropped_(std::exchange(other.removeWhenDropped_, false)), placed_(other.placed_),
      temporary_(std::move(other.temporary_)), target_(std::move(other.target_)) {
    // A moved-from path may keep its text, and Abandon on the emptied object would then unlink the
    // new owner's file.
    other.temporary_.clear();
}

DurableFile& DurableFile::operator=(DurableFile&& other) noexcept {
    if (this == &other) return *this;
    Drop();
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    removeWhenDropped_ = std::exchange(other.removeWhenDropped_, false);
    placed_ = other.placed_;
    temporary_ = std::move(other.temporary_);
    target_ = std::move(other.target_);
    other.temporary_.clear();
    return *this;
}

bool DurableFile::Fail() {
    error_ = errno;
    return false;
}

bool DurableFile::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool DurableFile::Rewind() {
    // Truncating does not move the offset: after 100 bytes, the next write would land at 100
    // behind a gap of zeros.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return Fail();
    return true;
}

bool DurableFile::Flush() {
    return ::fsync(fd_) == 0 || Fail();
}

std::optional<std::int64_t> DurableFile::Size() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        Fail();
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.st_size);
}

bool DurableFile::Close() {
    if (fd_ < 0) return true;
    // The descriptor is forgotten even when close() fails, so no later call closes a number that
    // may be in use again.
    return ::close(std::exchange(fd_, -1)) == 0 || Fail();
}

bool DurableFile::PutInPlace() {
    if (!Close()) return false;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail();
    placed_ = true;
    FlushFolder(target_.parent_path());
    return true;
}

DurableFile::Outcome DurableFile::Commit() {
    // Flushing before the rename keeps a crash from leaving the target's name on unwritten
    // content. PutInPlace then finds the file closed, so NotPlaced means the rename failed.
    if (!Flush() || !Close()) return Outcome::NotWritten;
    return PutInPlace() ? Outcome::Placed : Outcome::NotPlaced;
}

void DurableFile::Abandon() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!placed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

void DurableFile::Keep() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void DurableFile::Drop() {
    if (removeWhenDropped_ && !placed_)
        Abandon();
    else
        Keep();
}

} // namespace engine
