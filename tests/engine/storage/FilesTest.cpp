#include "engine/storage/Files.h"

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

namespace {

using engine::Files;
using testing_support::TempFolder;

size_t entriesIn(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(FilesTest, ReplaceWritesTheWholeContentAndLeavesNoTemporaryFile) {
    TempFolder folder;
    auto file = folder / "cache.json";
    const std::string binary("{\"a\":1}\0\xff", 9);
    ASSERT_TRUE(Files::ReplaceAtomically(file, "old content that is longer"));
    ASSERT_TRUE(Files::ReplaceAtomically(file, binary));
    EXPECT_EQ(Files::ReadAll(file), binary);
    ASSERT_TRUE(Files::ReplaceAtomically(file, ""));
    EXPECT_EQ(Files::ReadAll(file), "");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(FilesTest, ReplaceIntoAMissingFolderFailsAndSaysSo) {
    TempFolder folder;
    engine::LogCapture log;
    EXPECT_FALSE(Files::ReplaceAtomically(folder / "missing" / "f", "x"));
    EXPECT_TRUE(log.Contains("Cannot write"));
}

TEST(FilesTest, AppendAddsWholeLinesAndRefusesALineFeedInside) {
    TempFolder folder;
    auto file = folder / "events.log";
    EXPECT_TRUE(Files::AppendLine(file, "first"));
    EXPECT_TRUE(Files::AppendLine(file, ""));
    EXPECT_TRUE(Files::AppendLine(file, "third"));
    EXPECT_FALSE(Files::AppendLine(file, "two\nlines"));
    EXPECT_EQ(Files::ReadAll(file), "first\n\nthird\n");
}

TEST(FilesTest, ReadAllGivesNoneForWhatIsNotAReadableFile) {
    TempFolder folder;
    EXPECT_EQ(Files::ReadAll(folder / "absent"), std::nullopt);
    EXPECT_EQ(Files::ReadAll(folder.path()), std::nullopt);
}

TEST(FilesTest, AKillDuringReplacesLeavesOneWholeVersion) {
    TempFolder folder;
    auto file = folder / "catalog.json";
    const std::string a(300000, 'a'), b(200000, 'b');
    ASSERT_TRUE(Files::ReplaceAtomically(file, a));
    for (int round = 0; round < 3; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) Files::ReplaceAtomically(file, i % 2 ? a : b);
        }
        ::usleep(static_cast<useconds_t>(20000 + round * 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        auto content = Files::ReadAll(file);
        ASSERT_TRUE(content);
        EXPECT_TRUE(*content == a || *content == b) << "size " << content->size();
    }
}

} // namespace
