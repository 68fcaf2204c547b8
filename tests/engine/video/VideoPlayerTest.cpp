// The video player on the committed fixtures: length, every picture shown once in time with the
// heard sound, seeks, pause, stop and the end; files and downloads that cannot play; playing
// from an in-test server.
#include "engine/video/VideoPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/video/FfmpegVideoBackend.h"
#include "engine/video/VideoModule.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace engine;

namespace {

// Plays short clips through VideoPlayer on a stepped clock and checks pictures, sound, state and
// events. A frame first waits for the decoders and then steps the runner, so the results do not
// hang on decoding speed. VideoTest holds the runner, the audio system and the player and counts
// the events in `stops` and `ends`. The seek and bad file tests add parameters to it; the stream
// tests add a local HTTP server and a client pumped by the same frame loop.
std::string Fixture(const std::string& name) {
    // Without the variable the path is relative, so the tests then have to run from the root of
    // the source tree.
    const char* root = std::getenv("LORRA_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/engine/video/fixtures/" + name;
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, with no error here.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = AudioSystem::CreateNull(runner.loop());
        player = GameObject::Create("video")->AddComponent<VideoPlayer>();
        player->stopped.Add([this] { ++stops; });
        player->endReached.Add([this] { ++ends; });
    }
    void TearDown() override {
        // The player goes first and gets a step while the audio system still exists. The pointer
        // has to be valid here, so a test that destroys the player puts a new one in its place.
        GameObject::Destroy(player->gameObject());
        runner.Step();
        audio.reset();
    }

    // The cast is unchecked: it holds as long as the player has a backend and that backend is the
    // FFmpeg one.
    FfmpegVideoBackend& backend() { return *static_cast<FfmpegVideoBackend*>(player->backend()); }
    // One frame, once the decoders have done what they can: the pictures then depend on the
    // stepped clock alone.
    void Frame() {
        // A failed ASSERT leaves just this helper, before the step; the test that called it
        // carries on with the failure recorded.
        ASSERT_TRUE(backend().WaitForDecoders(10000));
        runner.Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `done`, at most `seconds` of stepped time.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 5) {
        // Sixty frames count as one second, so the default of 5 allows 300. The condition is
        // checked before each frame and once more after the last, so one that already holds costs
        // no frame.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Open(const std::string& path) {
        player->SetPath(path);
        // Opening ends in Stopped or in Failed, and both end the wait. A test that cares which it
        // was has to check the state.
        ASSERT_TRUE(FramesUntil([&] { return player->state() != VideoPlayer::State::Opening; }));
    }

    // Declared first and so destroyed last, after the members that work on its loop.
    HeadlessRunner runner;
    std::unique_ptr<AudioSystem> audio;
    VideoPlayer* player = nullptr;
    int stops = 0, ends = 0;
};

TEST_F(VideoTest, PlaysEveryPictureOnceInTimeWithTheSoundToTheEnd) {
    Open(Fixture("clip2s.mp4"));
    EXPECT_EQ(player->state(), VideoPlayer::State::Stopped);
    EXPECT_EQ(player->length(), 2000);
    // The first picture is there before Play, for the screen to show.
    ASSERT_TRUE(player->target);
    // The test sets no target, so the player has to supply one that shares the backend's texture.
    EXPECT_EQ(player->target->texture, backend().texture());
    EXPECT_EQ(backend().texture()->width(), 128);
    EXPECT_EQ(backend().texture()->height(), 72);
    EXPECT_DOUBLE_EQ(backend().pictureTime(), 0);

    player->Play();
    double worst = 0;
    // 400 frames are about 6.7 s, ample for a 2 s clip; the bound ends the loop if the end is
    // never raised.
    for (int frame = 0; ends == 0 && frame < 400; ++frame) {
        Frame();
        // The frame that raises the end has already left Playing, and the times compared below
        // belong to a running video.
        if (player->state() != VideoPlayer::State::Playing) break;
        // The picture on show is the one whose time has come by the sound heard now.
        const double heard =
            player->audioSource->isPlaying() ? player->audioSource->time() : backend().time();
        // The last picture stays on while the sound (a little longer) plays out.
        if (heard < 2.0) worst = std::max(worst, heard - backend().pictureTime());
        // The picture may trail the sound but not run ahead of it; the millisecond is for
        // rounding.
        EXPECT_LE(backend().pictureTime(), heard + 1e-3);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(player->state(), VideoPlayer::State::Ended);
    // Two seconds at ten pictures a second, from 0.0 to 1.9: each one shown and none skipped.
    EXPECT_EQ(backend().framesShown(), 20u);
    EXPECT_EQ(backend().framesSkipped(), 0u);
    // Pictures are 0.1 s apart, so one that trails the sound by more than that should have been
    // replaced already.
    EXPECT_LT(worst, 0.1 + 1e-3); // never a picture older than its own time on show
    EXPECT_NEAR(backend().time(), 2.0, 0.05);
    // The sound went through the mixer: the clip holds the whole 2 s tone.
    EXPECT_NEAR(backend().clip()->length(), 2.0, 0.05);

    Frames(30);
    EXPECT_EQ(ends, 1); // raised once
}

// The fixture's pictures turn from red at 0 s to a sea green at 1 s.
TEST_F(VideoTest, TheUiRendererDrawsThePictureOfTheTime) {
    ui::UiSystem ui(runner.loop());
    auto* canvas = ui::Canvas::Create("Canvas");
    auto* rect = player->gameObject()->AddComponent<ui::RectTransform>();
    // Anchors at opposite corners and no size of its own stretch the video over the whole canvas,
    // so the centre pixel is a pixel of the picture.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    player->gameObject()->SetParent(canvas->gameObject());
    render::OffscreenTarget target(72, 128);
    // Draws the UI afresh on each call and returns the red, green and blue of the middle pixel of
    // the 72 x 128 target.
    auto centre = [&] {
        ui.Draw(target.renderer());
        const render::Bitmap b = target.Pixels();
        const auto* p = b.at(36, 64);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        // Each channel is compared by itself and may be off by up to 16, since decoded colours are
        // not exact.
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 16) return false;
        return true;
    };
    Open(Fixture("clip2s.mp4"));
    EXPECT_PRED2(near, centre(), (std::array<int, 3>{253, 0, 0}));
    player->SetTime(1000);
    Frame();
    EXPECT_PRED2(near, centre(), (std::array<int, 3>{0, 162, 111}));
    GameObject::Destroy(canvas->gameObject()); // with the player
    runner.Step();
    // The old player was a child of the canvas and went with it, leaving the pointer dangling. The
    // new one has no handlers, so it would not count in `stops` or `ends`.
    player = GameObject::Create("video")->AddComponent<VideoPlayer>(); // for TearDown
}

TEST_F(VideoTest, PlayAfterTheEndStartsAgain) {
    Open(Fixture("clip2s.mp4"));
    // Seeking to 1800 leaves 0.2 s to play, which keeps the first run short.
    player->SetTime(1800);
    player->Play();
    ASSERT_TRUE(FramesUntil([&] { return ends == 1; }));
    player->Play();
    Frame();
    EXPECT_EQ(player->state(), VideoPlayer::State::Playing);
    // One frame after Play the time is near zero, so playback began again and did not carry on
    // from the end.
    EXPECT_LT(player->time(), 100);
    ASSERT_TRUE(FramesUntil([&] { return ends == 2; }, 3));
    EXPECT_EQ(stops, 0);
}

struct SeekCase {
    const char* name;
    std::int64_t targetMs;
    // Pictures are 100 ms apart: 1040 is 40 from the one at 1000 and 60 from the next, so it shows
    // 1.0, while 1060 shows 1.1.
    double pictureSeconds; // the picture nearest the target (the last one past the end)
};

class VideoSeek : public VideoTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(VideoSeek, ShowsTheNearestPictureAtOnceEvenPaused) {
    Open(Fixture("clip2s.mp4"));
    player->Play();
    Frames(3);
    player->Pause();
    player->SetTime(GetParam().targetMs);
    Frames(2);
    EXPECT_NEAR(backend().pictureTime(), GetParam().pictureSeconds, 1e-6);
    // The time is the target itself, not that of the picture shown: 1040 stays 1040. A target past
    // the end is held at the length, so 5000 gives 2000.
    EXPECT_EQ(player->time(), std::min<std::int64_t>(GetParam().targetMs, 2000));
    EXPECT_EQ(player->state(), VideoPlayer::State::Paused);
}

INSTANTIATE_TEST_SUITE_P(Targets, VideoSeek,
                         ::testing::Values(SeekCase{"Start", 0, 0.0},
                                           SeekCase{"OnAPicture", 1000, 1.0},
                                           SeekCase{"JustAfterAPicture", 1040, 1.0},
                                           SeekCase{"JustBeforeAPicture", 1060, 1.1},
                                           SeekCase{"LastPicture", 1900, 1.9},
                                           SeekCase{"PastTheEnd", 5000, 1.9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoTest, ASeekWhilePlayingMovesPictureAndSoundTogether) {
    Open(Fixture("clip2s.mp4"));
    player->Play();
    Frames(6);
    player->SetTime(1200);
    Frames(18); // 0.3 s
    // The seek went to 1.2 s and 18 frames add 0.3 s. The sound has to start from the new place
    // for this to come out at 1.5.
    EXPECT_NEAR(player->audioSource->time(), 1.5, 0.02);
    EXPECT_NEAR(player->time(), 1500, 20);
    // At 1.5 s either the picture due now or the one before may be on show, hence one spacing of
    // slack.
    EXPECT_NEAR(backend().pictureTime(), 1.5, 0.1 + 1e-6);
    EXPECT_LE(backend().pictureTime(), player->audioSource->time() + 1e-3);
}

TEST_F(VideoTest, EndVideoAFifthOfASecondBeforeTheEndReachesIt) {
    Open(Fixture("clip2s.mp4"));
    player->Play();
    Frames(2);
    player->SetTime(player->length() - 100);
    EXPECT_EQ(player->time(), 1900);
    // A tenth of a second is left, and the limit of 0.5 s, 30 frames, leaves room for the seek to
    // settle.
    ASSERT_TRUE(FramesUntil([&] { return ends == 1; }, 0.5));
    EXPECT_EQ(stops, 0);
}

TEST_F(VideoTest, PauseHoldsTimeAndPictureUntilPlay) {
    Open(Fixture("clip2s.mp4"));
    player->Play();
    Frames(30);
    player->Pause();
    const auto at = player->time();
    const double picture = backend().pictureTime();
    // A full second passes on the clock, so time that still ran while paused would show clearly.
    Frames(60);
    EXPECT_EQ(player->time(), at);
    EXPECT_EQ(backend().pictureTime(), picture);
    EXPECT_FALSE(player->audioSource->isPlaying());
    player->Play();
    Frames(30);
    // Thirty frames are 500 ms, counted from the paused time; the second spent paused must not be
    // added.
    EXPECT_NEAR(player->time(), at + 500, 20);
    // Neither count can go below zero, so a sum of 0 means that no event of either kind was
    // raised.
    EXPECT_EQ(stops + ends, 0);
}

TEST_F(VideoTest, StopRaisesStoppedOnceAndGoesBackToTheStart) {
    Open(Fixture("clip2s.mp4"));
    player->Stop(); // nothing played yet
    EXPECT_EQ(stops, 0);
    // A handler that stops again (a screen going back) raises nothing more.
    player->stopped.Add([this] { player->Stop(); });
    player->Play();
    Frames(40);
    player->Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(player->state(), VideoPlayer::State::Stopped);
    EXPECT_EQ(player->time(), 0);
    // The time is back at 0 at once, but the first picture is checked after two more frames.
    Frames(2);
    EXPECT_DOUBLE_EQ(backend().pictureTime(), 0);
    EXPECT_FALSE(player->audioSource->isPlaying());
    EXPECT_EQ(ends, 0);
}

// A screen that plays one video after another: the pictures of the new one show and it ends.
TEST_F(VideoTest, APathSetAfterSeeksAndAStopPlaysToItsEnd) {
    Open(Fixture("clip2s.mp4"));
    player->Play();
    Frames(10);
    player->SetTime(500);
    Frames(5);
    player->Stop();
    Open(Fixture("clip2s.mp4"));
    player->Play();
    Frames(3);
    EXPECT_GT(backend().framesShown(), 0u);
    ASSERT_TRUE(FramesUntil([&] { return ends == 1; }, 3));
    // The one stop comes from the Stop call; opening the next path and playing it to the end adds
    // none.
    EXPECT_EQ(stops, 1);
}

TEST_F(VideoTest, RemovedHandlersAreNotCalled) {
    int calls = 0;
    const auto id = player->endReached.Add([&] { ++calls; });
    player->endReached.Remove(id);
    Open(Fixture("clip2s.mp4"));
    player->SetTime(1900);
    player->Play();
    // The fixture's own handler still counts in `ends`, which shows that the event was raised
    // while the removed handler stayed silent.
    ASSERT_TRUE(FramesUntil([&] { return ends == 1; }));
    EXPECT_EQ(calls, 0);
}

TEST_F(VideoTest, AVideoWithoutSoundFollowsTheFrameClock) {
    Open(Fixture("silent1s.mp4"));
    EXPECT_EQ(player->length(), 1000);
    player->Play();
    Frames(30);
    // With no sound to follow, time comes from the frames alone, so 30 of them make 500 ms within
    // 1 ms, where the tests with sound allow 20.
    EXPECT_NEAR(player->time(), 500, 1);
    EXPECT_NEAR(backend().pictureTime(), 0.5, 1e-6);
    ASSERT_TRUE(FramesUntil([&] { return ends == 1; }, 1));
    EXPECT_EQ(backend().framesShown(), 10u);
    EXPECT_FALSE(backend().clip());
}

// The backend comes from the video module, loaded when a path is first set: a player that never
// gets one loads nothing, and without the module a video fails like a file that cannot play.
TEST_F(VideoTest, TheBackendComesFromTheModuleWhenAPathIsSet) {
    EXPECT_EQ(player->backend(), nullptr);
    Open(Fixture("clip2s.mp4"));
    ASSERT_NE(dynamic_cast<FfmpegVideoBackend*>(player->backend()), nullptr);
    EXPECT_EQ(player->length(), 2000);
}

TEST_F(VideoTest, WithoutTheModuleAVideoCannotPlay) {
    testing_support::TempFolder folder("video-test");
    VideoModule::SetPath((folder / "liblorra_video.so").string());
    LogCapture log;
    auto* other = GameObject::Create("other")->AddComponent<VideoPlayer>();
    int otherStops = 0;
    other->stopped.Add([&] { ++otherStops; });
    other->SetPath(Fixture("clip2s.mp4"));
    other->Play();
    VideoModule::SetPath("");
    runner.Step();
    EXPECT_EQ(other->state(), VideoPlayer::State::Failed);
    EXPECT_EQ(other->backend(), nullptr);
    EXPECT_EQ(otherStops, 2); // the failure, and Play saying so again
    EXPECT_TRUE(
        log.Contains("Video cannot play (" + Fixture("clip2s.mp4") + "): the video module "))
        << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("is missing")) << ::testing::PrintToString(log.Lines());
    GameObject::Destroy(other->gameObject());
    runner.Step();
}

// Files that cannot play: each raises the stopped event once with a clear log line, Play having
// come before the failure was known, and a later Play says so again.
struct BadFile {
    const char* name;
    // Called inside the test, when the temporary folder exists, so it can write its file there
    // first.
    std::function<std::string(const testing_support::TempFolder&)> make; // the path to play
    // Text that has to be in the log. Where it is just "): ", the test asks for the end of the
    // quoted path and leaves the reason open.
    const char* logged;
};

class VideoBadFile : public VideoTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(VideoBadFile, RaisesStoppedWithALogLine) {
    testing_support::TempFolder folder("video-test");
    LogCapture log;
    player->SetPath(GetParam().make(folder));
    player->Play();
    ASSERT_TRUE(FramesUntil([&] { return stops > 0; }, 5));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(player->state(), VideoPlayer::State::Failed);
    EXPECT_TRUE(log.Contains("Video cannot play (")) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains(GetParam().logged)) << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(player->audioSource->isPlaying());
    // More frames after the failure, to show that it is not reported again on each one.
    Frames(10);
    EXPECT_EQ(stops, 1);
    player->Play();
    // No frame runs between Play and this check, so a failed player raises the event within the
    // call.
    EXPECT_EQ(stops, 2);
}

std::string Cut(const testing_support::TempFolder& folder, double fraction) {
    const std::string whole = ReadFile(Fixture("clip2s.mp4"));
    const auto path = folder / "cut.mp4";
    // Keeps the leading part of the clip, with the length rounded down; the fraction has to lie
    // between 0 and 1.
    WriteFile(path, whole.substr(0, size_t(double(whole.size()) * fraction)));
    return path.string();
}

INSTANTIATE_TEST_SUITE_P(
    Files, VideoBadFile,
    ::testing::Values(BadFile{"Missing", [](const auto& f) { return (f / "none.mp4").string(); },
                              "cannot open it"},
                      BadFile{"Empty",
                              [](const auto& f) {
                                  // Unlike the missing file, this one can be opened but holds no
                                  // bytes.
                                  WriteFile(f / "empty.mp4", "");
                                  return (f / "empty.mp4").string();
                              },
                              "): "},
                      BadFile{"NotAVideo",
                              [](const auto& f) {
                                  WriteFile(f / "notes.mp4",
                                            std::string(4000, 'x') + "just some text\n");
                                  return (f / "notes.mp4").string();
                              },
                              "): "},
                      BadFile{"SoundOnly",
                              [](const auto& f) {
                                  // A real MP3: a media file, but no pictures in it.
                                  const char* root = std::getenv("LORRA_SOURCE_DIR");
                                  (void)f;
                                  return std::string(root ? root : ".") +
                                         "/tests/engine/audio/fixtures/tones3.mp3";
                              },
                              "no picture stream"},
                      BadFile{"CutInHalf", [](const auto& f) { return Cut(f, 0.5); }, "): "},
                      BadFile{"CutNearTheEnd", [](const auto& f) { return Cut(f, 0.85); }, "): "}),
    [](const auto& info) { return std::string(info.param.name); });

// Downloads from an in-test server over HTTP; certificates matter only for https, which the
// engine's HttpClient verifies for every request.
class VideoStreamTest : public VideoTest {
protected:
    void SetUp() override {
        // The base comes first because the pump below needs the loop and the tests need the
        // player.
        VideoTest::SetUp();
        // The handlers serve this string by reference, so it is filled before the server starts
        // and left alone afterwards.
        bytes = ReadFile(Fixture("clip2s.mp4"));
        server.server.Get("/video.mp4", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(bytes, "video/mp4");
        });
        // Sends half the promised bytes, then the connection drops.
        server.server.Get("/stops.mp4", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(bytes.size(), "video/mp4",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call, at offset 0, writes half and returns
                                         // true; the next finds the offset at the half and returns
                                         // false, which ends the response short. Both use the same
                                         // rounded half: for 1001 bytes, 500 are sent and 500 >=
                                         // 500 stops it.
                                         if (offset >= bytes.size() / 2) return false;
                                         sink.write(bytes.data(), bytes.size() / 2);
                                         return true;
                                     });
        });
        server.Start();
        pump = PumpEachFrame(runner.loop(), http);
    }
    void TearDown() override {
        // The player is destroyed while the pump and the server still work, then the pump is taken
        // off the loop, and the server stops last.
        VideoTest::TearDown();
        runner.loop().RemoveHook(pump);
        server.Stop();
    }
    // Frames in real time too, so that the transfer moves.
    bool FramesUntilNet(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            // Waiting on the client gives the network real time; the stepped clock alone could run
            // through its frames before any bytes arrive. The loop gives up after 2000 rounds.
            http.Wait(5);
            Frame();
        }
        return done();
    }

    std::string bytes;
    testing_support::InTestServer server;
    HttpClient http;
    FrameLoop::HookId pump = 0;
};

// The temporary copies of downloaded videos this process has now.
int TemporaryCopies() {
    int copies = 0;
    const std::string prefix = "lorra-video-" + std::to_string(::getpid()) + "-";
    // rfind from position 0 can match only at the start of the name, so this tests for the prefix;
    // each match adds 1. The process id in the prefix keeps the copies of other test processes out
    // of the count.
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        copies += e.path().filename().string().rfind(prefix, 0) == 0;
    return copies;
}

TEST_F(VideoStreamTest, ADownloadReplacedBeforeItArrivesLeavesNoCopy) {
    player->SetPath(server.Url("/video.mp4"));
    player->Play();
    player->SetPath(Fixture("silent1s.mp4")); // before the download is there
    player->Play();
    // Waits for the first download to finish as well as for the second video to end, so a late
    // arrival has had its chance to leave a copy or disturb the player.
    ASSERT_TRUE(FramesUntilNet([&] { return http.inFlight() == 0 && ends == 1; }));
    EXPECT_EQ(player->length(), 1000);
    EXPECT_EQ(TemporaryCopies(), 0);
    EXPECT_EQ(stops, 0);
}

TEST_F(VideoStreamTest, PlaysAnAddressToTheEndAndRemovesItsCopy) {
    // The server's route matches the path alone, so the query does not change what is served.
    player->SetPath(server.Url("/video.mp4?token=secret"));
    player->Play(); // before the download is there
    // True while the download is still under way: Play is remembered and takes effect once the
    // video has opened.
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(FramesUntilNet([&] { return player->state() == VideoPlayer::State::Playing; }));
    EXPECT_EQ(player->length(), 2000);
    // Plain stepped frames are enough from here, since the player already plays from its copy.
    ASSERT_TRUE(FramesUntil([&] { return ends == 1; }, 3));
    EXPECT_EQ(backend().framesShown(), 20u);
    EXPECT_EQ(stops, 0);
    // The copy outlives the end of the video, which could be played again, and goes when the
    // player is destroyed.
    EXPECT_EQ(TemporaryCopies(), 1);
    GameObject::Destroy(player->gameObject());
    runner.Step();
    EXPECT_EQ(TemporaryCopies(), 0);
    player = GameObject::Create("video")->AddComponent<VideoPlayer>(); // for TearDown
}

struct BadAddress {
    const char* name;
    // Used twice: to build the address that is played and the address expected in the log.
    const char* path;
};

class VideoBadAddress : public VideoStreamTest, public ::testing::WithParamInterface<BadAddress> {};

TEST_P(VideoBadAddress, RaisesStoppedWithALogLineWithoutTheQuery) {
    LogCapture log;
    player->SetPath(server.Url(GetParam().path) + "?token=secret");
    player->Play();
    ASSERT_TRUE(FramesUntilNet([&] { return stops > 0; }));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(player->state(), VideoPlayer::State::Failed);
    // The address has to appear with its path but directly followed by the closing bracket, so the
    // query was cut off before logging.
    EXPECT_TRUE(log.Contains("Video cannot play (" + server.Url(GetParam().path) +
                             "): the download failed"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(log.Contains("secret"));
}

// One server starts a good response and breaks it off halfway; the other path has no route and is
// answered with an error status. Both have to end in the same message.
INSTANTIATE_TEST_SUITE_P(Addresses, VideoBadAddress,
                         ::testing::Values(BadAddress{"StreamStops", "/stops.mp4"},
                                           BadAddress{"NotFound", "/none.mp4"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
