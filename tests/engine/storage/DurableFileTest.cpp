/*
 * Appends bytes to a temporary beside the target and checks that they show under the target's name
 * only once the file is committed, or flushed, closed and put in place step by step. Most of the
 * checks look at the folder itself: what the target reads as, and how many entries are left, so a
 * forgotten temporary appears as a count that is one too high. Two tests work through another
 * process: one forks a child with a small file-size limit, the other runs a helper program under
 * strace and reads the order of its system calls from the trace.
 */
#include "engine/storage/DurableFile.h"

#include "engine/storage/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

namespace {

using engine::DurableFile;
using engine::Files;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// Counts the direct entries, names with a leading dot included, so a leftover temporary is counted
// too. What lies inside subfolders is not.
size_t entriesIn(const fs::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

// Gives a marker text for a file that cannot be read, so a comparison fails with a readable
// message and needs no separate check for a missing value.
std::string contentOf(const fs::path& file) {
    return Files::ReadAll(file).value_or("<unreadable>");
}

TEST(DurableFileTest, ACommitPutsTheWholeContentInPlaceAndLeavesNothingElse) {
    TempFolder folder;
    const fs::path target = folder / "song.mp3";
    // The target exists beforehand, so the commit below has to replace a file and not merely
    // create one.
    ASSERT_TRUE(Files::ReplaceAtomically(target, "old"));
    DurableFile file = DurableFile::Create(target, ".", ".part");
    ASSERT_TRUE(file.isOpen()) << file.error();
    const std::string name = file.temporary().filename().string();
    // For song.mp3 the name starts with a dot, the target's name and the mark "." and ends with
    // ".part". What stands between is left unchecked.
    EXPECT_TRUE(name.starts_with(".song.mp3.") && name.ends_with(".part")) << name;
    // A rename replaces a file in one step only within one file system, hence the temporary in the
    // target's own folder.
    EXPECT_EQ(file.temporary().parent_path(), folder.path());
    ASSERT_TRUE(file.Append("new "));
    ASSERT_TRUE(file.Append("content"));
    // Until the commit a reader sees the old content.
    EXPECT_EQ(contentOf(target), "old");
    ASSERT_EQ(file.Commit(), DurableFile::Outcome::Placed) << file.error();
    EXPECT_EQ(contentOf(target), "new content");
    // Masked to the permission bits and compared for equality: exactly 0600, so any bit for group
    // or others fails.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(DurableFileTest, AnAbandonedOrDroppedTemporaryIsRemovedAndTheOldFileStays) {
    TempFolder folder;
    const fs::path target = folder / "cache.json";
    ASSERT_TRUE(Files::ReplaceAtomically(target, "old"));
    {
        // The two objects cover both ways out: one is abandoned by a call, the other is left to
        // its destructor at the closing brace.
        DurableFile abandoned = DurableFile::Create(target, ".tmp-");
        ASSERT_TRUE(abandoned.Append("half"));
        abandoned.Abandon();
        EXPECT_FALSE(abandoned.isOpen());
        DurableFile dropped = DurableFile::Create(target, ".tmp-");
        ASSERT_TRUE(dropped.Append("half"));
        // The target and the temporary of `dropped`. A third entry would mean that Abandon had
        // left its file behind.
        EXPECT_EQ(entriesIn(folder.path()), 2u);
    }
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(DurableFileTest, AKeptPartialFileIsResumedAtItsEndOrEmptied) {
    TempFolder folder;
    const fs::path partial = folder / ".song.part";
    const fs::path target = folder / "song.mp3";
    {
        // The file does not exist yet, so AtEnd has to create it. Unlike the temporaries from
        // Create, it must outlive its object.
        DurableFile first = DurableFile::Open(partial, DurableFile::Resume::AtEnd);
        ASSERT_TRUE(first.isOpen()) << first.error();
        ASSERT_TRUE(first.Append("first "));
    } // dropped: a partial file stays for the next write
    EXPECT_EQ(contentOf(partial), "first ");
    {
        DurableFile more = DurableFile::Open(partial, DurableFile::Resume::AtEnd);
        ASSERT_TRUE(more.Append("and more"));
    }
    EXPECT_EQ(contentOf(partial), "first and more");
    {
        // Empty discards the 14 bytes of "first and more" before the append. Without that, "whole"
        // would follow them or cover just the first five.
        DurableFile again = DurableFile::Open(partial, DurableFile::Resume::Empty);
        ASSERT_TRUE(again.Append("whole"));
    }
    EXPECT_EQ(contentOf(partial), "whole");
    // AsItIs keeps the five bytes, and the third argument names the target that PutInPlace moves
    // the file to. Flush, Close and PutInPlace are called one after the other here, where other
    // tests use Commit.
    DurableFile last = DurableFile::Open(partial, DurableFile::Resume::AsItIs, target);
    ASSERT_TRUE(last.Flush());
    EXPECT_EQ(last.Size(), 5);
    ASSERT_TRUE(last.Close());
    ASSERT_TRUE(last.PutInPlace()) << last.error();
    EXPECT_EQ(contentOf(target), "whole");
    EXPECT_FALSE(fs::exists(partial));
}

TEST(DurableFileTest, OpeningAMissingPartialAsItIsOrCreatingInAMissingFolderFails) {
    TempFolder folder;
    // AsItIs needs an existing file. It must fail without creating one, which the check for
    // .gone.part confirms.
    DurableFile missing =
        DurableFile::Open(folder / ".gone.part", DurableFile::Resume::AsItIs, folder / "gone");
    EXPECT_FALSE(missing.isOpen());
    // The object that failed to open still carries the errno value of the failure.
    EXPECT_EQ(missing.error(), ENOENT);
    EXPECT_FALSE(fs::exists(folder / ".gone.part"));
    DurableFile nowhere = DurableFile::Create(folder / "no-such-folder" / "f", ".tmp-");
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_EQ(nowhere.error(), ENOENT);
}

TEST(DurableFileTest, ARenameThatFailsLeavesTheTargetAndTheAbandonRemovesTheTemporary) {
    TempFolder folder;
    // A folder that holds something cannot be renamed over.
    const fs::path target = folder / "taken";
    fs::create_directory(target);
    ASSERT_TRUE(Files::ReplaceAtomically(target / "inside", "kept"));
    DurableFile file = DurableFile::Create(target, ".tmp-");
    ASSERT_TRUE(file.Append("bytes"));
    // The append worked, as the temporary is an ordinary file beside `taken`. It is the step onto
    // the target that fails.
    EXPECT_EQ(file.Commit(), DurableFile::Outcome::NotPlaced);
    EXPECT_NE(file.error(), 0);
    file.Abandon();
    EXPECT_EQ(contentOf(target / "inside"), "kept");
    // Just the folder `taken`: the file inside it lies one level down and is not counted.
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// A write past the file-size limit fails midway with EFBIG (the signal ignored, as programs do
// at start); the old file is untouched and the abandon removes the part that was written.
TEST(DurableFileTest, AWriteThatFailsMidwayLeavesTheOldFile) {
    TempFolder folder;
    const fs::path target = folder / "catalog.json";
    ASSERT_TRUE(Files::ReplaceAtomically(target, "old"));
    // Done in a child because setrlimit acts on the whole process, and a lowered hard limit cannot
    // be raised again without privileges.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ would end the child at the limit, and the WIFEXITED check below would
        // fail.
        Files::FailWritesPastTheSizeLimit();
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        DurableFile file = DurableFile::Create(target, ".tmp-");
        // 200 KiB against a limit of 64 KiB: the first part fits, the rest cannot be written.
        const bool wrote = file.Append(std::string(200 * 1024, 'x'));
        // Taken before Abandon, so the clean-up cannot change the error that is judged.
        const int error = file.error();
        // Called by hand because _exit runs no destructors, so the temporary would stay and the
        // parent would count two entries.
        file.Abandon();
        ::_exit(!wrote && error == EFBIG ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with EFBIG";
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// The order that makes a commit durable, as the system sees it: the temporary is flushed before
// the rename, and the folder after it.
TEST(DurableFileTest, ACommitFlushesTheFileThenRenamesThenFlushesTheFolder) {
    // The shell returns a non-zero status when it finds no strace, and the test is then skipped,
    // not failed.
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    const fs::path target = folder / "prefs.json";
    const fs::path trace = folder / "trace";
    // LeakSanitizer cannot run under ptrace; the child has nothing to leak anyway.
    const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS${ASAN_OPTIONS:+:}detect_leaks=0\" "
                                "strace -qq -o '" +
                                trace.string() +
                                "' -e trace=openat,fsync,rename,renameat,renameat2 '" +
                                LORRA_DURABLE_CHILD + "' '" + target.string() + "' content";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(contentOf(target), "content");

    const std::string folderName = folder.path().string();
    // Captures the path and the descriptor: openat(AT_FDCWD, "/tmp/x", O_RDONLY) = 3 gives
    // "/tmp/x" and "3". A failed open ends in an error text after -1 and does not match.
    const std::regex opened("^openat\\([^,]*, \"([^\"]*)\".* = (\\d+)$");
    const std::regex flushed("^fsync\\((\\d+)\\) += 0$");
    // Covers rename, renameat and renameat2. The second capture is the last quoted string, the new
    // name.
    const std::regex renamed("^rename[a-z0-9]*\\(.*\"([^\"]*)\".*\"([^\"]*)\".* = 0$");
    std::istringstream lines(contentOf(trace));
    // Descriptors are reused after a close, and closes are not traced. Each later open overwrites
    // the entry, so a lookup gives the path opened last under that number.
    std::map<std::string, std::string> pathOfFd;
    bool temporaryFlushed = false, renamedBeforeFolder = false, folderFlushed = false;
    bool renamedAfterFlush = false;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, opened)) {
            pathOfFd[m[2]] = m[1];
        } else if (std::regex_match(line, m, flushed)) {
            const std::string& path = pathOfFd[m[1]];
            if (fs::path(path).parent_path() == folder.path() &&
                Files::IsTemporaryName(fs::path(path).filename().string()))
                temporaryFlushed = true;
            // A flush of the folder counts only once the rename has been seen, since an earlier
            // one would not make the new name durable.
            if (path == folderName && renamedBeforeFolder) folderFlushed = true;
        } else if (std::regex_match(line, m, renamed) && m[2] == target.string()) {
            // Copies the state at the moment of the rename, so a file flushed only afterwards
            // leaves this false.
            renamedAfterFlush = temporaryFlushed;
            renamedBeforeFolder = true;
        }
    }
    EXPECT_TRUE(temporaryFlushed);
    EXPECT_TRUE(renamedAfterFlush);
    EXPECT_TRUE(folderFlushed);
}

} // namespace
