#pragma once
// A file written beside its target and put in place whole. The bytes go to a temporary (or a
// kept partial file) in the target's folder; a commit flushes them to disk, renames the file
// onto the target and flushes the folder, so that after a crash the target holds the old content
// or the new, never a mix; an abandon removes the file. Whole-content writes
// (Files::ReplaceAtomically), downloads to a file and song files all go through it.
//
// Each step says whether it worked; error() then holds the system's error number, and the
// caller words the failure. A step that failed changes nothing else: the caller decides whether
// the file goes (Abandon) or stays for a later write to go on from (Keep).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class DurableFile {
public:
    // How a kept partial file is opened.
    enum class Resume {
        AtEnd,  // created when absent; what it holds stays, the writes go after it
        Empty,  // created when absent; emptied
        AsItIs, // it must exist and stays as it is: to commit what an earlier write left
    };
    enum class Outcome { Placed, NotWritten, NotPlaced };

    // A new owner-only temporary beside `target`, named "." + the target's name + `mark` + six
    // letters or digits + `suffix`. Dropped without being put in place, it is removed.
    static DurableFile Create(const std::filesystem::path& target, std::string_view mark,
                              std::string_view suffix = {});
    // The partial file `partial` (owner-only when created), to be put in place as `target`
    // (none: it is only written, and a later one commits it). Dropped, it stays as it stands.
    static DurableFile Open(const std::filesystem::path& partial, Resume how,
                            const std::filesystem::path& target = {});

    DurableFile() = default;
    DurableFile(DurableFile&& other) noexcept;
    DurableFile& operator=(DurableFile&& other) noexcept;
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;
    ~DurableFile() { Drop(); }

    // Whether the file is open for writing: false once closed, or when it could not be made.
    bool isOpen() const { return fd_ >= 0; }
    // The error number of the last step that failed (0 while none has).
    int error() const { return error_; }
    const std::filesystem::path& temporary() const { return temporary_; }
    const std::filesystem::path& target() const { return target_; }

    // Writes all of `bytes` after what the file holds. A write that takes nothing counts as a
    // full disk (ENOSPC).
    bool Append(std::string_view bytes);
    // Empties the file, for a body that starts again.
    bool Rewind();
    // The bytes written are on disk.
    bool Flush();
    // The file's length, or none when it cannot be read.
    std::optional<std::int64_t> Size();
    bool Close();
    // Renames the (closed) file onto the target and flushes the folder: the new name is durable
    // only once the folder's entry is on disk too.
    bool PutInPlace();
    // Flush, Close and PutInPlace; which step failed tells a write that failed from a rename.
    Outcome Commit();

    // Closes the file and removes it.
    void Abandon();
    // Closes the file and leaves it where it is.
    void Keep();
    // What dropping it does: a temporary goes, a partial file stays; a placed file is the target.
    void Drop();

private:
    bool Fail();
    int fd_ = -1;
    int error_ = 0;
    bool removeWhenDropped_ = false;
    bool placed_ = false;
    std::filesystem::path temporary_, target_;
};

} // namespace engine
