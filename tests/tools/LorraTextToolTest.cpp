// Runs the built lorra-text on small fixtures and checks what it prints and how it exits.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
    std::string out;
    std::string err;
    // Stays -1 unless the command exits normally, so it cannot be mistaken for an exit code.
    int status = -1;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LorraTextTool : public testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own directory by process id and test name, so tests run in parallel
        // do not overwrite each other's captured output.
        dir_ = fs::temp_directory_path() /
               ("lorra-text-test-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // `args` is passed to the shell as it is; fixture names are expanded by the caller. Standard
    // input is `input`, or the file `stdinFrom`; standard output is kept, or goes to `stdoutTo`.
    Result Run(const std::string& args, const std::string& input = "", fs::path stdinFrom = {},
               fs::path stdoutTo = {}) {
        const fs::path err = dir_ / "stderr";
        // A given path is opened by the shell as it stands, which lets a test hand the tool a
        // directory as standard input.
        const fs::path in = stdinFrom.empty() ? dir_ / "stdin" : stdinFrom;
        const fs::path out = stdoutTo.empty() ? dir_ / "stdout" : stdoutTo;
        // The stream is a temporary, closed before the command starts, so the tool sees the whole
        // input. Binary mode keeps "\r\n" intact.
        if (stdinFrom.empty()) std::ofstream(in, std::ios::binary) << input;
        // Single quotes protect the paths from the shell, so none of them may contain a single
        // quote. `args` is not quoted here: callers quote the paths they put in it.
        const std::string command = std::string("'") + LORRA_TEXT_TOOL + "' " + args + " <'" +
                                    in.string() + "' >'" + out.string() + "' 2>'" + err.string() +
                                    "'";
        // system waits for the command to finish, so the captured files are complete when they are
        // read below. Its return value is a wait status and must be unpacked to get the exit code.
        int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // Output sent elsewhere is not read back, so `out` is empty in that case whatever the tool
        // wrote.
        if (stdoutTo.empty()) r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }

    // Returns the path already in quotes, ready to be placed in the arguments of Run.
    static std::string Fixture(const std::string& name) {
        return std::string("'") + LORRA_TEXT_FIXTURES + "/" + name + "'";
    }

    fs::path dir_;
};

TEST_F(LorraTextTool, ConvertsEachLineOfAFile) {
    Result r = Run("uni2zg --codepoints " + Fixture("unicode.txt"));
    EXPECT_EQ(r.status, 0) << r.err;
    // The vowel sign U+1031 comes before its consonant U+1000 in Zawgyi order. Latin text passes
    // unchanged, and the empty fourth line stays an empty line.
    EXPECT_EQ(r.out, "U+1031 U+1000\n"
                     "U+103B U+1019 U+1014 U+1039 U+1019 U+102C\n"
                     "U+0048 U+0065 U+006C U+006C U+006F U+0020 U+0028 U+0031 U+0029\n"
                     "\n"
                     "U+101E U+1031 U+1018 U+1064 U+102C\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(LorraTextTool, ReadsStandardInputAndKeepsLineBreaks) {
    // CRLF stays CRLF, a last line without a break stays without one, UTF-8 out.
    Result r = Run("zg2uni", "\xE1\x80\xB1\xE1\x80\x80\r\nabc");
    EXPECT_EQ(r.status, 0) << r.err;
    // The two Myanmar characters, U+1031 U+1000 in the input, come out swapped into Unicode order.
    EXPECT_EQ(r.out, "\xE1\x80\x80\xE1\x80\xB1\r\nabc");
}

// A long line is written in pieces: the output is the same as in one, a pair of surrogates on a
// piece's edge included, and code points keep one space between them.
TEST_F(LorraTextTool, ALongLineComesOutWhole) {
    // 65535 ASCII letters put U+1F600 (a surrogate pair) across the first 65536-unit edge.
    const std::string emoji = "\xF0\x9F\x98\x80";
    const std::string line = std::string(65535, 'a') + emoji + std::string(70000, 'b');
    Result text = Run("uni2zg --max-line-bytes 1000000", line + "\n");
    EXPECT_EQ(text.status, 0) << text.err;
    // Compared whole, not printed: a failure would print half a megabyte.
    EXPECT_TRUE(text.out == line + "\n") << text.out.size() << " bytes out";
    Result points = Run("uni2zg --codepoints --max-line-bytes 1000000", line + "\n");
    EXPECT_EQ(points.status, 0) << points.err;
    std::string expected;
    for (int i = 0; i < 65535; ++i) expected += "U+0061 ";
    expected += "U+1F600";
    for (int i = 0; i < 70000; ++i) expected += " U+0062";
    EXPECT_TRUE(points.out == expected + "\n") << points.out.size() << " bytes out";
}

TEST_F(LorraTextTool, Detects) {
    // The first two lines hold the same two characters in opposite order: consonant first is
    // Unicode, vowel sign first is Zawgyi. Latin text gives "none".
    Result r = Run("detect", "\xE1\x80\x80\xE1\x80\xB1\n\xE1\x80\xB1\xE1\x80\x80\nHello\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "unicode\nzawgyi\nnone\n");
}

TEST_F(LorraTextTool, DisplayWithShiftAndBreak) {
    Result r = Run("display --shift --break --codepoints " + Fixture("unicode.txt"));
    EXPECT_EQ(r.status, 0) << r.err;
    // The shift adds 0xD000 to Myanmar code points, so U+1031 becomes U+E031, and the break option
    // puts U+200B after each Myanmar cluster. The Latin line gets neither.
    EXPECT_EQ(r.out, "U+E031 U+E000 U+200B\n"
                     "U+E03C U+E019 U+E014 U+E03A U+200B U+E019 U+E02C U+200B\n"
                     "U+0048 U+0065 U+006C U+006C U+006F U+0020 U+0028 U+0031 U+0029\n"
                     "\n"
                     "U+E01E U+E031 U+E018 U+E064 U+E02C U+200B\n");
}

TEST_F(LorraTextTool, DisplayFromZawgyiAndFromDisplay) {
    Result z = Run("display --from zawgyi --input-codepoints --codepoints", "U+1000 U+1039\n");
    EXPECT_EQ(z.status, 0) << z.err;
    // Zawgyi input is converted to the display form, where the sign U+1039 is U+103A.
    EXPECT_EQ(z.out, "U+1000 U+103A\n");
    Result d =
        Run("display --from display --shift --input-codepoints --codepoints", "U+1031 U+1000\n");
    // Input already in display form keeps its order and is only shifted.
    EXPECT_EQ(d.out, "U+E031 U+E000\n");
}

TEST_F(LorraTextTool, WinMyanmarBothWays) {
    Result w = Run("zg2win --input-codepoints --codepoints", "U+1000 U+0020\n");
    EXPECT_EQ(w.out, "U+0075 U+0020\n");
    Result z = Run("win2zg --codepoints", "Q\n");
    // One WinMyanmar character can stand for several code points: "Q" gives two. The input here is
    // plain text, so --input-codepoints is left out.
    EXPECT_EQ(z.out, "U+103D U+103A\n");
}

TEST_F(LorraTextTool, Xp2zgAndShift) {
    Result x = Run("xp2zg --input-codepoints --codepoints", "U+1002 U+1065\n");
    EXPECT_EQ(x.out, "U+1002 U+108B\n");
    Result s = Run("shift --input-codepoints --codepoints", "U+1000 U+0061 U+109F\n");
    // U+109F, the end of the Myanmar block, is still shifted, while the Latin letter between the
    // two is left alone.
    EXPECT_EQ(s.out, "U+E000 U+0061 U+E09F\n");
}

TEST_F(LorraTextTool, InvalidUtf8IsReportedAndTheOtherLinesStillConverted) {
    Result r = Run("uni2zg --codepoints " + Fixture("bad-utf8.txt"));
    EXPECT_EQ(r.status, 2);
    // The bad second line leaves an empty line, so output lines keep the numbers of the input
    // lines. The last line is the literal text "U+1000", spelled out character by character
    // because --input-codepoints was not given.
    EXPECT_EQ(r.out,
              "U+1031 U+1000\n\nU+006F U+006B\r\nU+0055 U+002B U+0031 U+0030 U+0030 U+0030\n");
    // Only part of the message is matched, since the fixture's directory differs between builds.
    EXPECT_NE(r.err.find("bad-utf8.txt: line 2: invalid UTF-8 at byte 1"), std::string::npos)
        << r.err;
}

TEST_F(LorraTextTool, MalformedCodePointListIsReported) {
    Result r = Run("uni2zg --input-codepoints --codepoints " + Fixture("codepoints.txt"));
    EXPECT_EQ(r.status, 2);
    // As with bad UTF-8, the rejected third line leaves an empty line and the fourth is still
    // converted.
    EXPECT_EQ(r.out, "U+1031 U+1000\n\n\nU+0061\n");
    EXPECT_NE(r.err.find("codepoints.txt: line 3: malformed code point list at column 8"),
              std::string::npos)
        << r.err;
}

TEST_F(LorraTextTool, MissingFileIsReportedAndTheNextFileRead) {
    Result r = Run("detect '" + (dir_ / "missing.txt").string() + "' " + Fixture("unicode.txt"));
    EXPECT_EQ(r.status, 2);
    // All five lines come from the second file; the missing one adds no output, but still makes
    // the exit status 2.
    EXPECT_EQ(r.out, "unicode\nunicode\nnone\nnone\nunicode\n");
    EXPECT_NE(r.err.find("missing.txt: cannot open the file"), std::string::npos) << r.err;
}

TEST_F(LorraTextTool, ADirectoryIsAReadErrorAndTheNextFileIsRead) {
    Result r = Run("detect '" + dir_.string() + "' " + Fixture("unicode.txt"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "unicode\nunicode\nnone\nnone\nunicode\n");
    // A directory can be opened, so the message is about reading, not opening. The system's reason
    // after the colon is not compared because its wording varies.
    EXPECT_NE(r.err.find(dir_.string() + ": cannot read: "), std::string::npos) << r.err;
}

TEST_F(LorraTextTool, StandardInputThatCannotBeReadIsAnError) {
    // The shell opens the directory for the redirection without complaint, and the failure appears
    // when the tool first reads.
    Result r = Run("detect", "", dir_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("<stdin>: cannot read: "), std::string::npos) << r.err;
}

// Lines over the limit (not counting their line break) are reported by number and give an empty
// output line with the same line break; the others are converted as usual.
TEST_F(LorraTextTool, LinesOverTheLimitAreReportedAndSkipped) {
    Result r = Run("uni2zg --max-line-bytes 8",
                   "12345678\n123456789\nabc\r\n12345678\r\n123456789\r\n\n1234567890123");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "12345678\n\nabc\r\n12345678\r\n\r\n\n");
    EXPECT_EQ(r.err, "lorra-text: <stdin>: line 2: longer than 8 bytes, skipped\n"
                     "lorra-text: <stdin>: line 5: longer than 8 bytes, skipped\n"
                     "lorra-text: <stdin>: line 7: longer than 8 bytes, skipped\n");
}

TEST_F(LorraTextTool, InputWithNoLineFeed) {
    // Longer than a read chunk, and than the limit: one report, no output, nothing kept.
    Result over = Run("detect --max-line-bytes 1000", std::string(200000, 'a'));
    EXPECT_EQ(over.status, 2);
    // Not even a "none" is printed for the skipped line.
    EXPECT_EQ(over.out, "");
    EXPECT_EQ(over.err, "lorra-text: <stdin>: line 1: longer than 1000 bytes, skipped\n");
    // Within the limit across several read chunks: converted, still without a line break.
    Result within = Run("uni2zg --max-line-bytes 200000", std::string(200000, 'a'));
    EXPECT_EQ(within.status, 0) << within.err;
    EXPECT_EQ(within.out, std::string(200000, 'a'));
}

TEST_F(LorraTextTool, OutputThatCannotBeWrittenIsAnError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
    // On Linux each write to /dev/full fails for lack of space. With so short an output, a
    // buffered stream would meet the failure only when flushed.
    Result r = Run("uni2zg", "abc\n", {}, "/dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
}

TEST_F(LorraTextTool, HelpForTheToolAndEachCommand) {
    Result top = Run("--help");
    EXPECT_EQ(top.status, 0);
    for (const char* command :
         {"uni2zg", "zg2uni", "zg2win", "win2zg", "detect", "display", "xp2zg", "shift"}) {
        // A command must be listed in the top-level help and also answer --help itself, with the
        // options common to all commands.
        EXPECT_NE(top.out.find(command), std::string::npos) << command;
        Result sub = Run(std::string(command) + " --help");
        EXPECT_EQ(sub.status, 0) << command;
        EXPECT_NE(sub.out.find("--codepoints"), std::string::npos) << command;
        EXPECT_NE(sub.out.find("--max-line-bytes"), std::string::npos) << command;
    }
    // --from is checked apart from the loop because it is looked for in the help of display alone.
    EXPECT_NE(Run("display --help").out.find("--from"), std::string::npos);
}

TEST_F(LorraTextTool, EmptyInputGivesNoOutput) {
    // Run writes an empty file as standard input here, so the tool meets the end of input at once:
    // no line is read, and that counts as success.
    Result r = Run("uni2zg");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

} // namespace
