/*
 * Runs the whole-file helpers on real files: replacing a file in one step, appending a line,
 * reading up to a limit, and telling the helpers' own temporary names from look-alikes. Crashes
 * are played out by forking writers and ending them with SIGKILL, after which the parent examines
 * what is left on disk. Leftover temporaries are removed by a process's first write into a folder,
 * so in that test it matters which process writes first. Failures are checked through the returned
 * value together with the captured log or the failure text.
 */
#include "engine/storage/Files.h"

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <set>

namespace {

using engine::Files;
using testing_support::TempFolder;

// Hidden names count as well, so a temporary left beside the file raises the result above one.
size_t entriesIn(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(FilesTest, ReplaceWritesTheWholeContentAndLeavesNoTemporaryFile) {
    TempFolder folder;
    auto file = folder / "cache.json";
    // The length is given because the text holds a zero byte, where a plain literal would end:
    // seven characters of JSON, the zero and 0xff make nine.
    const std::string binary("{\"a\":1}\0\xff", 9);
    ASSERT_TRUE(Files::ReplaceAtomically(file, "old content that is longer"));
    ASSERT_TRUE(Files::ReplaceAtomically(file, binary));
    EXPECT_EQ(Files::ReadAll(file), binary);
    // Empty content is a valid replacement: the file remains and reads as an empty text, not as
    // none.
    ASSERT_TRUE(Files::ReplaceAtomically(file, ""));
    EXPECT_EQ(Files::ReadAll(file), "");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(FilesTest, ReplaceIntoAMissingFolderFailsAndSaysSo) {
    TempFolder folder;
    // Set up before the call, so that the message it logs is captured.
    engine::LogCapture log;
    EXPECT_FALSE(Files::ReplaceAtomically(folder / "missing" / "f", "x"));
    EXPECT_TRUE(log.Contains("Cannot write"));
}

TEST(FilesTest, AppendAddsWholeLinesAndRefusesALineFeedInside) {
    TempFolder folder;
    auto file = folder / "events.log";
    EXPECT_TRUE(Files::AppendLine(file, "first"));
    // An empty line is allowed and adds a bare line feed, the blank line in the expected content.
    EXPECT_TRUE(Files::AppendLine(file, ""));
    EXPECT_TRUE(Files::AppendLine(file, "third"));
    // Refused as a whole: the content checked next holds no "two" either.
    EXPECT_FALSE(Files::AppendLine(file, "two\nlines"));
    EXPECT_EQ(Files::ReadAll(file), "first\n\nthird\n");
}

TEST(FilesTest, ReadAllGivesNoneForWhatIsNotAReadableFile) {
    TempFolder folder;
    EXPECT_EQ(Files::ReadAll(folder / "absent"), std::nullopt);
    // A folder exists and can be opened, yet it gives none just as an absent file does.
    EXPECT_EQ(Files::ReadAll(folder.path()), std::nullopt);
}

TEST(FilesTest, AKillDuringReplacesLeavesOneWholeVersion) {
    TempFolder folder;
    auto file = folder / "catalog.json";
    // Different letters and lengths make a mixture recognisable: 200000 b followed by 100000 a
    // would have the length of `a` but equal neither text.
    const std::string a(300000, 'a'), b(200000, 'b');
    ASSERT_TRUE(Files::ReplaceAtomically(file, a));
    for (int round = 0; round < 3; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child stays in this loop until it is killed. It starts with `b`, as i = 0 is
            // even, so the first replace already changes the content.
            for (int i = 0;; ++i) Files::ReplaceAtomically(file, i % 2 ? a : b);
        }
        ::usleep(static_cast<useconds_t>(20000 + round * 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read after the child has been waited for, so no writer is active any more.
        auto content = Files::ReadAll(file);
        ASSERT_TRUE(content);
        EXPECT_TRUE(*content == a || *content == b) << "size " << content->size();
    }
}

// One row of the name test. `name` becomes part of the test's name, so it must be unique and hold
// letters, digits or underscores; `file` is the name under test and `ours` the expected answer.
struct NameCase {
    const char* name;
    const char* file;
    bool ours;
};

// GoogleTest finds this by the argument's type and prints the file name instead of the raw bytes
// of the struct.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.file;
}

class TemporaryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TemporaryNameTest, OnlyOurExactPatternCounts) {
    EXPECT_EQ(Files::IsTemporaryName(GetParam().file), GetParam().ours) << GetParam().file;
}

// Together the rows fix the pattern: a dot, a target name that is not empty, ".tmp-", then exactly
// six letters or digits up to the end. In "..tmp-Ab12Cd" nothing is left for the target between
// the leading dot and ".tmp-", so it does not count.
const NameCase kNames[] = {
    {"Ours", ".catalog.json.tmp-Ab12Cd", true},
    {"OursOfAHiddenFile", "..hidden.tmp-ZZZZZZ", true},
    {"NoLeadingDot", "catalog.json.tmp-Ab12Cd", false},
    {"FiveLetters", ".catalog.json.tmp-Ab12C", false},
    {"SevenLetters", ".catalog.json.tmp-Ab12Cde", false},
    {"Suffixed", ".catalog.json.tmp-Ab12Cd.bak", false},
    {"NotLettersOrDigits", ".catalog.json.tmp-Ab12C_", false},
    {"NoTargetName", "..tmp-Ab12Cd", false},
    {"OtherMark", ".catalog.json.temp-Ab12Cd", false},
    {"TheTargetItself", "catalog.json", false},
};

INSTANTIATE_TEST_SUITE_P(Names, TemporaryNameTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns names and not paths, so that callers can join them to the folder again.
std::set<std::string> temporariesIn(const std::filesystem::path& folder) {
    std::set<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (Files::IsTemporaryName(e.path().filename().string()))
            out.insert(e.path().filename().string());
    return out;
}

// Sets the last change of `path` itself (not of what a link points at) `age` back.
void ageBy(const std::filesystem::path& path, std::chrono::seconds age) {
    // utimensat takes the access time first and the modification time second; both are set to the
    // same moment.
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= age.count();
    times[1] = times[0];
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(FilesTest, TheFirstWriteIntoAFolderRemovesTemporariesAKillLeftThere) {
    TempFolder folder;
    auto file = folder / "catalog.json";
    // Two million bytes keep a temporary on disk long enough for the polling below to catch it.
    const std::string big(2'000'000, 'c');
    // Written by another process, so that this one's first write into the folder is below.
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) ::_exit(Files::ReplaceAtomically(file, big) ? 0 : 1);
    int status = -1;
    ::waitpid(first, &status, 0);
    ASSERT_EQ(status, 0);
    // Kill writers until one dies with its temporary on disk.
    std::set<std::string> left;
    // A kill can also land after the rename and leave nothing behind, hence up to 100 attempts.
    for (int round = 0; round < 100 && left.empty(); ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) Files::ReplaceAtomically(file, big);
        }
        // Bounds the wait of a round, so a writer that makes no temporary cannot hang the test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (temporariesIn(folder.path()).empty() && std::chrono::steady_clock::now() < until)
            ::usleep(200);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Looked up again after the child's death: the temporary seen while polling may have been
        // renamed into place before the signal arrived.
        left = temporariesIn(folder.path());
    }
    ASSERT_FALSE(left.empty()) << "no kill left a temporary file behind";
    // Age is what separates these from the young temporary below, whose name fits the pattern
    // equally well.
    for (const auto& name : left) ageBy(folder / name, std::chrono::minutes(5));

    // What must stay: a young temporary (another process may be writing it), look-alikes of
    // other names, and a folder and a link named like ours.
    const std::string young = ".catalog.json.tmp-Young1";
    std::ofstream(folder / young) << "being written";
    const std::vector<std::string> others = {"catalog.json.tmp-Ab12Cd", ".catalog.json.tmp-Ab12C",
                                             ".catalog.json.tmp-Ab12Cd.bak"};
    for (const auto& name : others) {
        std::ofstream(folder / name) << "not ours";
        ageBy(folder / name, std::chrono::minutes(5));
    }
    // "Folder" and "Linked" are six letters each, so both names fit the pattern and just the kind
    // of entry can save them.
    std::filesystem::create_directory(folder / ".dir.tmp-Folder");
    ageBy(folder / ".dir.tmp-Folder", std::chrono::minutes(5));
    std::filesystem::create_symlink(file, folder / ".link.tmp-Linked");
    ageBy(folder / ".link.tmp-Linked", std::chrono::minutes(5));

    engine::LogCapture log;
    // This process's first write into the folder. Its target is another file, so the clean-up must
    // cover the whole folder and not just temporaries of other.json.
    ASSERT_TRUE(Files::ReplaceAtomically(folder / "other.json", "x"));
    for (const auto& name : left) {
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
        EXPECT_TRUE(log.Contains("Removed " + (folder / name).string())) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(folder / young));
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder / ".dir.tmp-Folder"));
    // is_symlink examines the link itself, where exists would follow it to the target.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / ".link.tmp-Linked"));
    // The target the killed writers were replacing is whole.
    EXPECT_TRUE(Files::ReadAll(file) == big);
}

TEST(FilesTest, ReadAllReadsUpToItsLimitAndRefusesMore) {
    TempFolder folder;
    auto file = folder / "settings.json";
    std::ofstream(file) << std::string(1000, 'x');
    // The limit is inclusive: 1000 bytes pass at 1000 and are refused at 999, with no shortened
    // content returned.
    EXPECT_EQ(Files::ReadAll(file, 1000), std::string(1000, 'x'));
    std::string failure;
    EXPECT_EQ(Files::ReadAll(file, 999, &failure), std::nullopt);
    EXPECT_EQ(failure, "larger than 999 bytes");
    EXPECT_EQ(Files::ReadAll(folder / "absent", 10, &failure), std::nullopt);
    EXPECT_EQ(failure, "No such file or directory");
    // /dev/zero has no end, so it has to be turned away for its kind and not for its size.
    EXPECT_EQ(Files::ReadAll("/dev/zero", 10, &failure), std::nullopt);
    EXPECT_EQ(failure, "not a regular file");
}

TEST(FilesTest, ReadAllOfAFifoReturnsAtOnceWithoutWaitingForAWriter) {
    TempFolder folder;
    auto fifo = folder / "settings.json";
    // A plain blocking open of a FIFO for reading waits until somebody opens it for writing, and
    // nobody does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string failure;
    // std::launch::async forces a thread of its own. A deferred call would not start before get(),
    // and wait_for could not time it.
    auto read = std::async(std::launch::async, [&] { return Files::ReadAll(fifo, 100, &failure); });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Unblock the read so the test can end, then report it.
        int fd = ::open(fifo.c_str(), O_WRONLY);
        ::close(fd);
        // `failure` and `fifo` are used by the other thread through references, so it must have
        // finished before FAIL leaves the test.
        read.wait();
        FAIL() << "reading a FIFO waited for a writer";
    }
    // get() waits for the thread to end, so it has to come before `failure` is looked at.
    EXPECT_EQ(read.get(), std::nullopt);
    EXPECT_EQ(failure, "not a regular file");
}

} // namespace
