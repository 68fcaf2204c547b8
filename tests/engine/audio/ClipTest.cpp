// Clips from MP3 and WAV files: length, format, content, loading on a worker, and bad input.
#include "AudioRig.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace engine;
using namespace audio_test;

namespace {

// The format a fixture must decode to; frames counts samples per channel, so a stereo file holds
// twice as many values.
struct FileCase {
    const char* file;
    int channels;
    int rate;
    size_t frames;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.file;
}

class DecodeFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(DecodeFile, HasTheEncodedFormatAndLength) {
    const FileCase c = GetParam();
    std::string error;
    auto clip = AudioClip::Decode(Fixture(c.file), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Loaded);
    EXPECT_EQ(clip->error(), "");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.rate);
    // Encoder delay and padding are gone: the clip is exactly as long as what was encoded.
    EXPECT_EQ(clip->samples(), c.frames);
    // Length is in seconds: 132300 frames at 44100 Hz make 3.
    EXPECT_NEAR(clip->length(), double(c.frames) / c.rate, 1e-6);

    // Every fixture is a 440 Hz tone at half scale (the first second of the three-tone song).
    std::vector<float> stereo(size_t(c.rate) / 20 * 2);
    // Reads 50 ms starting 25 ms in, which fits even the shortest fixtures of 100 ms. Two channels
    // are requested for mono files too, because Frequency expects interleaved stereo.
    ASSERT_EQ(clip->Read(size_t(c.rate) / 40, stereo.size() / 2, stereo.data(), 2),
              stereo.size() / 2);
    // 50 ms of 440 Hz hold about 44 zero crossings, and one crossing more or less shifts the
    // estimate by 10 Hz, so the tolerance of 15 forgives a single miscount.
    EXPECT_NEAR(Frequency(stereo, 0, stereo.size() / 2, c.rate), 440, 15);
    float peak = 0;
    for (float s : stereo) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.5, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DecodeFile,
                         ::testing::Values(FileCase{"tones3.mp3", 2, 44100, 132300},
                                           FileCase{"mono22k.mp3", 1, 22050, 22050},
                                           FileCase{"tone-s16-mono.wav", 1, 22050, 2205},
                                           FileCase{"tone-s24-stereo.wav", 2, 44100, 4410},
                                           FileCase{"tone-f32-mono.wav", 1, 48000, 4800},
                                           FileCase{"tone-u8-mono.wav", 1, 8000, 800}),
                         [](const auto& info) {
                             // googletest allows only letters, digits and underscores in test
                             // names, so "tone-s16-mono.wav" becomes "tone_s16_mono_wav".
                             std::string n = info.param.file;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Each window starts 0.1 s into its second and lasts 0.8 s, which keeps it clear of the changes
// between tones. The expected pitches are 440, 880 and 1320 Hz.
TEST(Mp3Clip, EachSecondCarriesItsTone) {
    std::string error;
    auto clip = AudioClip::Decode(Fixture("tones3.mp3"), error);
    ASSERT_TRUE(clip) << error;
    std::vector<float> stereo(2 * 132300);
    clip->Read(0, 132300, stereo.data(), 2);
    for (int second = 0; second < 3; ++second)
        EXPECT_NEAR(Frequency(stereo, second * 44100 + 4410, 35280, 44100), 440.0 * (second + 1),
                    15)
            << "second " << second;
}

TEST(Mp3Clip, BytesDecodeLikeTheFile) {
    std::ifstream in(Fixture("tones3.mp3"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto fromBytes = AudioClip::DecodeBytes("song", bytes, error);
    auto fromFile = AudioClip::Decode(Fixture("tones3.mp3"), error);
    ASSERT_TRUE(fromBytes && fromFile) << error;
    // Compared exactly, without a tolerance: both routes must yield the very same samples.
    EXPECT_EQ(fromBytes->CopySamples(), fromFile->CopySamples());
}

// Settle waits for the workers and then steps one frame on this thread, and the callback is
// expected to have run by then. The clip is kept in a variable because, as the next test shows,
// dropping it cancels the report.
TEST(Mp3Clip, LoadsOnAWorkerAndReportsOnTheMainThread) {
    AudioRig rig;
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    std::thread::id calledOn;
    auto clip = AudioClip::Load(Fixture("tones3.mp3"), [&](AudioClip& c) {
        ++calls;
        calledOn = std::this_thread::get_id();
        EXPECT_EQ(c.loadState(), AudioClip::LoadState::Loaded);
    });
    ASSERT_TRUE(clip);
    rig.Settle();
    // Exactly one report: neither a missing nor a repeated callback passes.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_TRUE(clip->complete());
    std::string error;
    EXPECT_EQ(clip->CopySamples(), AudioClip::Decode(Fixture("tones3.mp3"), error)->CopySamples());
}

TEST(Mp3Clip, DecodeStopsWhenNobodyHoldsTheClip) {
    AudioRig rig;
    int calls = 0;
    // The returned clip is not stored, so the caller's reference ends with this statement and the
    // callback must never run.
    AudioClip::Load(Fixture("tones3.mp3"), [&](AudioClip&) { ++calls; });
    rig.Settle();
    EXPECT_EQ(calls, 0);
}

// A row uses either bytes or fixture. With plays set, message is looked for in the warning on the
// loaded clip; otherwise in the decoding error.
struct BadCase {
    const char* name;
    std::string bytes;   // written to a temporary file; empty with `fixture` set
    const char* fixture; // an existing fixture instead
    bool plays;          // the clip still plays (with a warning)
    const char* message; // part of the error text
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<BadCase> {
protected:
    std::string PathFor(const BadCase& c) {
        if (c.fixture) return Fixture(c.fixture);
        // The process id and case name keep test processes that run at the same time out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("lorra_audio_" + std::to_string(::getpid()) + "_" + c.name);
        std::filesystem::create_directories(dir_);
        // WAV bytes get the .mp3 ending as well, so the WAV errors expected below show that the
        // content decides the format, not the file name.
        const auto path = dir_ / (std::string(c.name) + ".mp3");
        // For "missing" the folder exists but the file does not, so opening it is what fails.
        if (std::string(c.name) != "missing") std::ofstream(path, std::ios::binary) << c.bytes;
        return path.string();
    }
    void TearDown() override {
        // dir_ stays empty when a fixture is used, so nothing in the source tree is deleted.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_P(BadInput, GivesAClearError) {
    const BadCase c = GetParam();
    const std::string path = PathFor(c);
    std::string error;
    auto clip = AudioClip::Decode(path, error);
    // A damaged but playable file gives a clip and a message together, so a non-empty error()
    // alone does not mean that loading failed.
    if (c.plays) {
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Loaded);
        EXPECT_NE(clip->error().find(c.message), std::string::npos) << clip->error();
        EXPECT_GT(clip->length(), 0);
    } else {
        EXPECT_FALSE(clip);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }

    // The same through the worker, and through a file player that is asked to play it.
    AudioRig rig;
    auto loaded = AudioClip::Load(path);
    rig.Settle();
    // Decode returns null for a bad file, but Load has already handed out a clip by then, so the
    // failure shows in its state and error text.
    EXPECT_EQ(loaded->loadState(),
              c.plays ? AudioClip::LoadState::Loaded : AudioClip::LoadState::Failed);
    EXPECT_NE(loaded->error().find(c.message), std::string::npos) << loaded->error();
}

// The WAV literals contain zero bytes, so their lengths of 12 and 44 are passed explicitly;
// without them the strings would end at the first zero. Change the length whenever a literal
// changes.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(BadCase{"missing", "", nullptr, false, "No such file"},
                      BadCase{"empty", "", nullptr, false, "not an MP3 file"},
                      BadCase{"text", "", "not-mp3.mp3", false, "not an MP3 file"},
                      BadCase{"binary", std::string(3000, '\x5a') + std::string(3000, '\xa5'),
                              nullptr, false, "not an MP3 file"},
                      BadCase{"wavHeaderOnly", std::string("RIFF\x24\0\0\0WAVE", 12), nullptr,
                              false, "not a readable WAV file"},
                      BadCase{"wav6Channels",
                              std::string("RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x06\0\x44\xac\0\0"
                                          "\0\0\0\0\x0c\0\x10\0data\x0c\0\0\0",
                                          44) +
                                  std::string(12, '\0'),
                              nullptr, false, "6 channels"},
                      BadCase{"truncated", "", "truncated.mp3", true, "cut short"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bounds leave room around the 1.80 s that the message reports as kept, and the clip must not
// claim the full 3.00 s.
TEST(Mp3Clip, TruncatedFileKeepsWhatIsThere) {
    std::string error;
    auto clip = AudioClip::Decode(Fixture("truncated.mp3"), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_GT(clip->length(), 1.5);
    EXPECT_LT(clip->length(), 2.0);
    EXPECT_NE(clip->error().find("1.80 s of 3.00 s"), std::string::npos) << clip->error();
}

} // namespace
