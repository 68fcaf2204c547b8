// Whether a file is a whole MP3, read frame by frame, or at least starts as one: real encoder
// files, and the ways a download goes wrong (cut inside a frame or on a frame boundary, bytes that
// are no frame, a text page, nothing at all).
#include "AudioRig.h"
#include "engine/audio/Mp3Decoder.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using engine::Mp3Decoder;
using W = Mp3Decoder::Wholeness;

std::string ReadFixture(const std::string& name) {
    std::ifstream in(audio_test::Fixture(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct WholeCase {
    const char* name;
    std::function<std::string()> bytes;
    W expected;
    bool startsWithFrames;
};

void PrintTo(const WholeCase& c, std::ostream* os) {
    *os << c.name;
}

class Wholeness : public ::testing::TestWithParam<WholeCase> {};

TEST_P(Wholeness, IsToldFromTheFramesToTheEnd) {
    testing_support::TempFolder folder{"lorra-wholeness"};
    const std::string path = (folder / "song.mp3").string();
    std::ofstream(path, std::ios::binary) << GetParam().bytes();
    for (bool decode : {false, true}) {
        std::string why;
        EXPECT_EQ(Mp3Decoder::CheckWhole(path, decode, &why), GetParam().expected)
            << (decode ? "decoded: " : "walked: ") << why;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_EQ(Mp3Decoder::StartsWithFrames(path), GetParam().startsWithFrames);
}

// tones3.mp3 has an encoder's info tag and 418-byte frames from byte 417 on.
INSTANTIATE_TEST_SUITE_P(
    Files, Wholeness,
    ::testing::Values(
        WholeCase{"Tagged", [] { return ReadFixture("tones3.mp3"); }, W::Whole, true},
        WholeCase{"Untagged", [] { return ReadFixture("steps12.mp3"); }, W::Whole, true},
        WholeCase{"Mono", [] { return ReadFixture("mono22k.mp3"); }, W::Whole, true},
        WholeCase{"Id3v1After",
                  [] { return ReadFixture("steps12.mp3") + "TAG" + std::string(125, ' '); },
                  W::Whole, true},
        WholeCase{"CutInAFrame", [] { return ReadFixture("truncated.mp3"); }, W::Cut, true},
        WholeCase{"CutUntaggedInAFrame",
                  [] {
                      const std::string s = ReadFixture("steps12.mp3");
                      return s.substr(0, s.size() / 2 + 7);
                  },
                  W::Cut, true},
        WholeCase{"CutOnAFrameBoundary",
                  [] { return ReadFixture("tones3.mp3").substr(0, 417 + 60 * 418); }, W::Cut, true},
        WholeCase{"JunkBetweenFrames",
                  [] {
                      const std::string s = ReadFixture("steps12.mp3");
                      return s.substr(0, 104 * 50) + std::string(300, 'x') + s.substr(104 * 50);
                  },
                  W::Cut, true},
        WholeCase{"TrailingJunk", [] { return ReadFixture("steps12.mp3") + "<html></html>"; },
                  W::Cut, true},
        WholeCase{"Text", [] { return ReadFixture("not-mp3.mp3"); }, W::NotMp3, false},
        WholeCase{"HtmlPage", [] { return std::string("<html>oops</html>\n"); }, W::NotMp3, false},
        WholeCase{"Empty", [] { return std::string(); }, W::NotMp3, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
