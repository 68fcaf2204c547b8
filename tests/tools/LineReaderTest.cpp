// The tool's line reader over real files, with read chunks from one byte up, so that a line
// break or a "\r" falling on a chunk edge is read the same as anywhere else.

#include "tools/lorra-text/LineReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using lorra_text_tool::LineReader;

// Makes "\r" and "\n" visible, so that a transcript shows which line break was read.
std::string Escaped(std::string_view s) {
    std::string out;
    for (char c : s) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

// Everything the reader gives for a file, as one readable line.
std::string Transcript(const fs::path& file, std::size_t limit, std::size_t chunk) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return "cannot open";
    LineReader reader(fd, limit, chunk);
    std::string out, text;
    std::string_view ending;
    // The bound turns a reader that never reports End into a failed comparison instead of a test
    // that hangs.
    for (int guard = 0; guard < 100; ++guard) {
        const LineReader::Result r = reader.Next(text, ending);
        if (r == LineReader::Result::End) break;
        // The space goes before each result but the first, so an empty file gives an empty
        // transcript.
        if (!out.empty()) out += ' ';
        if (r == LineReader::Result::Error) {
            out += "<error>";
            break;
        }
        // An overlong line takes two calls: TooLong first, then Skipped, which carries the line
        // break. "123456789\n" therefore reads "<too long> <skipped>\\n".
        if (r == LineReader::Result::TooLong) out += "<too long>";
        if (r == LineReader::Result::Skipped) out += "<skipped>" + Escaped(ending);
        // The ending comes apart from the text and is empty when the file stops without a line
        // break, as in "[cd]".
        if (r == LineReader::Result::Line) out += "[" + Escaped(text) + "]" + Escaped(ending);
    }
    ::close(fd);
    return out;
}

struct ReadCase {
    const char* name;
    const char* input;
    const char* transcript; // with a limit of 8 bytes
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class LineReading : public testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override {
        // The process id and the case name keep test processes that run at the same time from
        // sharing a file.
        file_ = fs::temp_directory_path() /
                ("lorra-line-reader-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // The temporary stream is closed at the end of the statement, so the content is on file
        // before the test opens it. Binary mode keeps "\r\n" as written.
        std::ofstream(file_, std::ios::binary) << GetParam().input;
    }
    void TearDown() override { fs::remove(file_); }
    fs::path file_;
};

TEST_P(LineReading, IsTheSameForEveryChunkSize) {
    // One byte splits every "\r\n"; three splits "12345678\r\n" between its "\r" and "\n", after
    // nine bytes; 64 KiB takes each input in one read.
    for (std::size_t chunk : {1, 2, 3, 7, 64 * 1024})
        EXPECT_EQ(Transcript(file_, 8, chunk), GetParam().transcript) << "chunk " << chunk;
}

// The limit applies to the line without its break. "12345678\r\n" has 8 counted bytes and passes,
// but "12345678\rx\n" has 10 because its "\r" belongs to the text. A "\r" at the very end of the
// input is treated as an ending too, so "12345678\r" still fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReading,
    testing::Values(ReadCase{"Empty", "", ""}, ReadCase{"EmptyLines", "\n\n", "[]\\n []\\n"},
                    ReadCase{"LastLineWithoutLineFeed", "ab\ncd", "[ab]\\n [cd]"},
                    ReadCase{"AtTheLimit", "12345678\n", "[12345678]\\n"},
                    ReadCase{"OverTheLimit", "123456789\nab\n", "<too long> <skipped>\\n [ab]\\n"},
                    // The "\r" of a line break is not counted; a "\r" inside the line is.
                    ReadCase{"AtTheLimitWithCrLf", "12345678\r\n", "[12345678]\\r\\n"},
                    ReadCase{"OverTheLimitWithCrLf", "123456789\r\nab\r\n",
                             "<too long> <skipped>\\r\\n [ab]\\r\\n"},
                    ReadCase{"CrInsideTheLine", "12345678\rx\n", "<too long> <skipped>\\n"},
                    ReadCase{"AtTheLimitWithFinalCr", "12345678\r", "[12345678]\\r"},
                    ReadCase{"OverTheLimitWithoutLineFeed", "1234567890123",
                             "<too long> <skipped>"},
                    ReadCase{"OverTheLimitWithFinalCr", "123456789\r", "<too long> <skipped>\\r"},
                    ReadCase{"LineAfterALongOne", "1234567890123456789\n12\n",
                             "<too long> <skipped>\\n [12]\\n"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(LineReader, ADirectoryIsAReadError) {
    // Opening a directory read-only succeeds on POSIX systems; it is the read that fails, so the
    // error has to come out of Next.
    const int fd = ::open(fs::temp_directory_path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LineReader reader(fd, 8);
    std::string text;
    std::string_view ending;
    EXPECT_EQ(reader.Next(text, ending), LineReader::Result::Error);
    EXPECT_NE(reader.Error(), 0);
    ::close(fd);
}

} // namespace
