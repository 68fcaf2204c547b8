// The MP3 file player (load on a worker, length, play, pause, seek) and the stream player (bytes
// fed in pieces, playing once enough is buffered, running dry, bad data).
#include "AudioRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mp3FilePlayer.h"
#include "engine/audio/Mp3StreamPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using namespace audio_test;

namespace {

// Checks the file player, the stream player and the streamed clip against the sound they put out,
// not just the state they report. The rig collects the mixed samples, and since the fixture files
// change tone at known times, the frequency measured there tells which part of a song was heard.
// Decoding runs on a worker, so a test first calls Settle (or waits for the tasks to be idle) and
// only then looks at anything decoded, while RunFor and Step move the clock and the mix on
// together. The stream tests push bytes through FeedFrame, one piece and one stepped frame at a
// time.
std::vector<uint8_t> ReadFixture(const char* name) {
    std::ifstream in(Fixture(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The tone heard over the last `seconds` of output.
double RecentTone(const AudioRig& rig, double seconds) {
    // At least `seconds` must have been mixed already, or the unsigned subtraction below wraps
    // around. After a seek the window must also be shorter than the time run since, or the old
    // tone gets into the count.
    const auto n = static_cast<size_t>(seconds * rig.rate());
    return Frequency(rig.out, rig.frames() - n, n, rig.rate());
}

TEST(FilePlayer, LoadsPlaysPausesAndSeeks) {
    AudioRig rig;
    auto* player = GameObject::Create("player")->AddComponent<Mp3FilePlayer>();
    // Asserted because later lines dereference it: adding the player alone has to provide the
    // source.
    ASSERT_TRUE(player->audioSource);
    int loaded = 0;
    player->onLoaded = [&] { ++loaded; };
    std::vector<float> times;
    player->onTime = [&](float t) { times.push_back(t); };

    player->Load(Fixture("tones3.mp3"));
    // Read from the header at once, before the worker is done.
    EXPECT_FLOAT_EQ(player->totalTime(), 3.0f);
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
    player->Play(); // before the decode is done: starts when frames are there
    EXPECT_EQ(player->playbackState(), PlaybackState::Playing);
    // The worker finishes and one frame is stepped; the Play asked for above takes effect here.
    rig.Settle();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(player->loaded());
    EXPECT_FLOAT_EQ(player->totalTime(), 3.0f);
    EXPECT_FLOAT_EQ(player->audioSource->clipLength(), 3.0f);

    rig.runner.RunFor(0.5);
    // The extra 1/60 is the frame that Settle stepped with Play already asked for: 0.5 + 0.0167 =
    // 0.5167 s.
    EXPECT_NEAR(player->currentTime(), 0.5 + 1.0 / 60, 1e-4);
    EXPECT_NEAR(RecentTone(rig, 0.25), 440, 15);
    ASSERT_FALSE(times.empty());
    // Compared exactly: the last report has to carry the same time that the player gives after the
    // frame.
    EXPECT_FLOAT_EQ(times.back(), player->currentTime());

    player->ChangeCurrentTime(1.5f);
    EXPECT_NEAR(player->currentTime(), 1.5, 1e-4);
    rig.runner.RunFor(0.3);
    // The last 0.25 s of a 0.3 s run lies wholly after the seek, at about 1.55 to 1.8 s of the
    // song.
    EXPECT_NEAR(RecentTone(rig, 0.25), 880, 15);

    // A seek on the source itself is the same seek.
    player->audioSource->SetTime(2.2f);
    rig.runner.RunFor(0.3);
    EXPECT_NEAR(RecentTone(rig, 0.25), 1320, 15);
    // The player has no position of its own to fall out of step: 2.2 + 0.3 = 2.5 s, though the
    // seek bypassed it.
    EXPECT_NEAR(player->currentTime(), 2.5, 1e-4);

    player->Pause();
    EXPECT_EQ(player->playbackState(), PlaybackState::Paused);
    // Counted after Pause, so a single time report during the pause would show.
    const size_t calls = times.size();
    rig.runner.RunFor(0.2);
    EXPECT_EQ(times.size(), calls);
    EXPECT_NEAR(player->currentTime(), 2.5, 1e-4);
    player->Play();
    rig.runner.RunFor(0.2);
    EXPECT_NEAR(player->currentTime(), 2.7, 1e-4);

    // To the end: stopped.
    rig.runner.RunFor(0.5);
    // 2.7 + 0.5 passes the 3 s end by 0.2 s.
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
    // Play after the end starts over at 0, so 0.25 s later the first tone is heard again.
    player->Play();
    rig.runner.RunFor(0.25);
    EXPECT_NEAR(player->currentTime(), 0.25, 1e-4);
    EXPECT_NEAR(RecentTone(rig, 0.2), 440, 15);
}

TEST(FilePlayer, PanIsABalanceOnTheSource) {
    AudioRig rig;
    auto* player = GameObject::Create("player")->AddComponent<Mp3FilePlayer>();
    player->Load(Fixture("tones3.mp3"));
    rig.Settle();
    player->SetPan(1);
    player->Play();
    rig.runner.RunFor(0.2);
    float left = 0, right = 0;
    // Only the last 4800 frames, 0.1 s of the 0.2 s played, so the start of playback stays out of
    // the peaks.
    for (size_t i = rig.frames() - 4800; i < rig.frames(); ++i) {
        left = std::max(left, std::abs(rig.Left(i)));
        right = std::max(right, std::abs(rig.Right(i)));
    }
    // Exactly zero: the far side is switched off at full pan, not just turned down.
    EXPECT_EQ(left, 0.0f);
    EXPECT_NEAR(right, 0.5, 0.05);
}

TEST(FilePlayer, AFileThatIsNoMp3LogsAndStaysStopped) {
    AudioRig rig;
    LogCapture log;
    auto* player = GameObject::Create("player")->AddComponent<Mp3FilePlayer>();
    player->Load(Fixture("not-mp3.mp3"));
    // Asked for while the load is still pending, so the failure has to take the player back from
    // Playing to Stopped.
    player->Play();
    rig.Settle();
    EXPECT_TRUE(log.Contains("Cannot play: 'not-mp3.mp3' is not an MP3 file"))
        << log.Lines().size();
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
    // A Play after the failure must not revive it either, nor leave a voice in the mixer.
    player->Play();
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
    EXPECT_FLOAT_EQ(player->totalTime(), 0.0f);
    rig.runner.RunFor(0.2);
    EXPECT_EQ(rig.audio->mixer().voiceCount(), 0u);
}

TEST(FilePlayer, ALaterLoadReplacesAnEarlierOne) {
    AudioRig rig;
    auto* player = GameObject::Create("player")->AddComponent<Mp3FilePlayer>();
    int loaded = 0;
    player->onLoaded = [&] { ++loaded; };
    player->Load(Fixture("tones3.mp3"));
    // No Settle in between, so the first load has not been reported yet. Its result must be
    // dropped: one onLoaded call, and the length of the second file.
    player->Load(Fixture("mono22k.mp3"));
    rig.Settle();
    EXPECT_EQ(loaded, 1);
    EXPECT_FLOAT_EQ(player->totalTime(), 1.0f);
}

TEST(FilePlayer, ATruncatedFilePlaysWhatIsThereAndSaysSo) {
    AudioRig rig;
    LogCapture log;
    auto* player = GameObject::Create("player")->AddComponent<Mp3FilePlayer>();
    player->Load(Fixture("truncated.mp3"));
    rig.Settle();
    // A cut file sets an error and still loads, so error() being set does not mean that nothing
    // can be played.
    EXPECT_NE(player->error().find("cut short"), std::string::npos) << player->error();
    EXPECT_TRUE(log.Contains("'truncated.mp3' is cut short"));
    // The length is that of the decoded part, so playback is still going after 1 s and has ended
    // after 2 s.
    EXPECT_NEAR(player->totalTime(), 1.8, 0.01);
    player->Play();
    rig.runner.RunFor(1.0);
    EXPECT_EQ(player->playbackState(), PlaybackState::Playing);
    rig.runner.RunFor(1.0);
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
}

// A song longer than the window a streamed clip keeps: one tone every two seconds, 300 Hz up in
// steps of 150 Hz.
class StreamedSong : public ::testing::Test {
protected:
    // Window{1, 2} keeps 1 s behind the play position and 2 s ahead of it. A failed assertion here
    // keeps the test body from running on a clip that did not load.
    void SetUp() override {
        clip = AudioClip::OpenStreamed(Fixture("steps12.mp3"), {}, AudioClip::Window{1, 2});
        rig.Settle();
        ASSERT_EQ(clip->loadState(), AudioClip::LoadState::Loaded) << clip->error();
        source = GameObject::Create("song")->AddComponent<AudioSource>();
        source->SetClip(clip);
    }
    // Frames with the worker done before each, as a worker that keeps up would be.
    void Frames(int n) {
        // Waiting before each step lets the worker's frames arrive before the mix needs them, so
        // the result does not hang on thread timing. maxHeld is the peak over all steps, not the
        // final value.
        for (int i = 0; i < n; ++i) {
            rig.runner.loop().tasks().WaitIdle();
            rig.runner.Step();
            maxHeld = std::max(maxHeld, clip->heldFrames());
        }
    }
    // Rounds down to the two-second stretch: 5.5 s is in stretch 2, so 300 + 2 * 150 = 600 Hz.
    static double ToneAt(double seconds) { return 300 + 150 * std::floor(seconds / 2); }

    // Declared first, so it is built before the clip and outlives it: members are destroyed in
    // reverse order.
    AudioRig rig;
    std::shared_ptr<AudioClip> clip;
    AudioSource* source = nullptr;
    size_t maxHeld = 0;
};

TEST_F(StreamedSong, PlaysThroughHoldingOnlyItsWindow) {
    // This encoding has no info tag, so encoder delay and padding stay in (about 70 ms).
    EXPECT_NEAR(clip->length(), 12.07, 0.01);
    EXPECT_EQ(clip->error(), "");
    source->Play();
    const size_t start = rig.frames();
    // 690 frames at 60 a second are 11.5 s, just short of the end at 12.07 s.
    Frames(60 * 12 - 30);
    // Never waited for frames: the time is the clock's.
    EXPECT_NEAR(source->time(), 11.5, 1e-4);
    // Each stretch is 96000 output frames. Skipping 24000 and measuring 48000 takes its middle
    // second, so the 70 ms shift from the encoder cannot bring in the neighbouring tone.
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(Frequency(rig.out, start + size_t(k) * 96000 + 24000, 48000, 48000),
                    ToneAt(2.0 * k), 15)
            << "stretch " << k;
    // Behind (1 s) + ahead (2 s) + a chunk and a decode step: far less than the 12 s song.
    EXPECT_LT(maxHeld, 22050u * 5);
    // 11.5 + 1 s is past the end, so the source has to stop by itself.
    Frames(60);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(StreamedSong, SeeksOutsideTheWindowForwardAndBack) {
    source->Play();
    Frames(30);
    // Each target lies outside the window held at that moment: 9 is beyond 0.5 + 2, 1 is before
    // 9.5 - 1, and 5.5 is beyond 1.5 + 2.
    for (const float target : {9.0f, 1.0f, 5.5f}) {
        source->SetTime(target);
        EXPECT_NEAR(source->time(), target, 1e-4);
        // A far seek waits a frame or two for the worker, then plays from there.
        Frames(30);
        // 30 frames are 0.5 s. Up to 0.1 s of that may go into waiting for the worker, but time
        // must never get ahead of the clock.
        EXPECT_GT(source->time(), target + 0.4);
        EXPECT_LE(source->time(), target + 0.5 + 1e-4);
        EXPECT_NEAR(RecentTone(rig, 0.2), ToneAt(target), 15) << "after a seek to " << target;
    }
    // Seeking must not pile up old windows: the bound is the same as for playing straight through.
    EXPECT_LT(maxHeld, 22050u * 5);
}

class StreamPlayer : public ::testing::Test {
protected:
    // The player is neither opened nor started here, since the tests differ in the order of Open,
    // Feed and Play. With no bytes the feeding loops would end at once, hence the assertion.
    void SetUp() override {
        player = GameObject::Create("stream")->AddComponent<Mp3StreamPlayer>();
        player->AddStateListener([this](PlaybackState s) { states.push_back(s); });
        bytes = ReadFixture("tones3.mp3");
        ASSERT_FALSE(bytes.empty());
    }
    // Feeds `piece` bytes, lets the worker decode them, and steps one frame.
    bool FeedFrame(size_t piece) {
        // False means that nothing was left to feed and no frame was stepped, so `while
        // (FeedFrame(n))` handles every piece once.
        if (at >= bytes.size()) return false;
        const size_t n = std::min(piece, bytes.size() - at);
        player->Feed(std::span(bytes).subspan(at, n));
        at += n;
        // Marked in the same call as the last bytes, so the stream has already ended when a
        // feeding loop finishes.
        if (at == bytes.size()) player->EndOfStream();
        rig.Settle();
        return true;
    }

    AudioRig rig;
    Mp3StreamPlayer* player = nullptr;
    std::vector<PlaybackState> states;
    std::vector<uint8_t> bytes;
    // Bytes fed so far. The piece size is clamped to what is left, so this stops exactly at
    // bytes.size().
    size_t at = 0;
};

TEST_F(StreamPlayer, FedInPiecesStartsOnceEnoughIsBufferedAndDecodesLikeTheFile) {
    player->Open("song");
    // Play before any byte has come counts as Playing at once, with isBuffering telling that no
    // sound is out yet.
    player->Play();
    EXPECT_EQ(player->playbackState(), PlaybackState::Playing);
    EXPECT_TRUE(player->isBuffering());
    // 1 KB a frame is about four times faster than the song plays.
    bool started = false;
    while (FeedFrame(1024)) {
        EXPECT_LE(player->currentTime(), player->decodedTime());
        // Looked at only in the first frame in which the source plays, when the start threshold
        // has just been met.
        if (!started && player->audioSource->isPlaying()) {
            started = true;
            EXPECT_GE(player->decodedTime(), player->startBufferSeconds);
            EXPECT_FALSE(player->isBuffering());
        }
    }
    // Without this, the checks inside the loop could be skipped unnoticed.
    EXPECT_TRUE(started);
    EXPECT_TRUE(player->ended());
    std::string error;
    auto file = AudioClip::Decode(Fixture("tones3.mp3"), error);
    // Sample for sample the same: pieces of 1024 bytes take no account of where MP3 frames begin,
    // and nothing may be lost or doubled at the cuts.
    EXPECT_EQ(player->clip()->CopySamples(), file->CopySamples());
    EXPECT_FLOAT_EQ(player->decodedTime(), 3.0f);
    EXPECT_EQ(player->error(), "");

    ASSERT_TRUE(
        rig.runner.RunUntil([&] { return player->playbackState() == PlaybackState::Stopped; }, 5));
    // Only two changes: the wait for the first frames is not reported as a state of its own.
    EXPECT_EQ(states, (std::vector<PlaybackState>{PlaybackState::Playing, PlaybackState::Stopped}));
    // Heard from its start once through: the first tone first, the last one last.
    size_t first = 0;
    while (first < rig.frames() && rig.Left(first) == 0.0f) ++first;
    EXPECT_NEAR(Frequency(rig.out, first + 4800, 9600, rig.rate()), 440, 15);
    // 2.1 s after the first sound is inside the third tone only if playback had no gap.
    EXPECT_NEAR(Frequency(rig.out, first + 2 * 48000 + 4800, 9600, rig.rate()), 1320, 15);
}

TEST_F(StreamPlayer, ASlowFeedWithForcedBufferingWaitsAndNeverRunsAhead) {
    player->forceBuffering = true;
    // At three quarters of the needed rate, each second played uses up 0.25 s of buffer, so this
    // start buffer runs dry after about a second and the song has to buffer again.
    player->startBufferSeconds = 0.25f;
    player->Open("slow");
    player->Play();
    // 200 bytes a frame is 12 KB/s, slower than the song's 16 KB/s.
    int bufferingFrames = 0, rebuffers = 0;
    bool wasBuffering = true, startedOnce = false;
    while (FeedFrame(200)) {
        EXPECT_LE(player->currentTime(), player->decodedTime() + 1e-4);
        EXPECT_LE(player->bufferedTime(), player->maxBufferTime);
        if (player->isBuffering()) {
            ++bufferingFrames;
            // Counts only changes from playing back to buffering; the first fill, before any
            // sound, is not one.
            if (!wasBuffering && startedOnce) ++rebuffers;
        } else {
            startedOnce = true;
        }
        wasBuffering = player->isBuffering();
    }
    EXPECT_TRUE(startedOnce);
    EXPECT_GT(rebuffers, 0);
    // Running dry leaves the state at Playing; only the end of the song stops it.
    EXPECT_EQ(player->playbackState(), PlaybackState::Playing);
    ASSERT_TRUE(
        rig.runner.RunUntil([&] { return player->playbackState() == PlaybackState::Stopped; }, 5));
}

TEST_F(StreamPlayer, PauseStopAndDispose) {
    player->Open("song");
    // All of the song is decoded before Play, so buffering plays no part in the times below.
    while (FeedFrame(8192)) {
    }
    player->Play();
    rig.runner.RunFor(0.5);
    const float t = player->currentTime();
    EXPECT_GT(t, 0.4f);
    player->Pause();
    rig.runner.RunFor(0.5);
    EXPECT_FLOAT_EQ(player->currentTime(), t);
    player->Play();
    rig.runner.RunFor(0.1);
    EXPECT_NEAR(player->currentTime(), t + 0.1, 1e-4);
    player->SetVolume(0.5f);
    player->SetPan(-1);
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);
    EXPECT_FLOAT_EQ(player->pan(), -1.0f);
    player->Stop();
    EXPECT_FLOAT_EQ(player->currentTime(), 0.0f);
    EXPECT_FLOAT_EQ(player->decodedTime(), 3.0f); // kept for the next Play
    // Unlike Stop, this drops the clip and the decoded frames.
    player->Dispose();
    EXPECT_FALSE(player->clip());
    EXPECT_FLOAT_EQ(player->decodedTime(), 0.0f);
    player->Play(); // nothing to play
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
    // Feeding, Dispose on a stopped player and the Play with no clip add no entries.
    EXPECT_EQ(states, (std::vector<PlaybackState>{PlaybackState::Playing, PlaybackState::Paused,
                                                  PlaybackState::Playing, PlaybackState::Stopped}));
}

TEST_F(StreamPlayer, DataThatIsNoMp3FailsWithAClearError) {
    LogCapture log;
    player->Open("page");
    player->Play();
    const std::string html = "<html><body>Not found</body></html>\n";
    // 20 lines of 36 bytes, 720 in all, handed over with no frame between.
    for (int i = 0; i < 20; ++i)
        player->Feed(std::span(reinterpret_cast<const uint8_t*>(html.data()), html.size()));
    player->EndOfStream();
    rig.Settle();
    rig.runner.Step();
    EXPECT_NE(player->error().find("'page' is not MP3 data"), std::string::npos) << player->error();
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
    // Once for the stream, not once for each piece fed.
    EXPECT_EQ(log.Count("Cannot play: 'page' is not MP3 data"), 1u);
}

TEST_F(StreamPlayer, AStreamCutShortPlaysWhatCameAndSaysSo) {
    player->Open("cut");
    player->Play();
    // Cut before the first feed, so FeedFrame marks the end at the halfway point, about 1.5 s into
    // the 3 s song.
    bytes.resize(bytes.size() / 2);
    while (FeedFrame(4096)) {
    }
    EXPECT_TRUE(player->ended());
    EXPECT_NE(player->error().find("ended early"), std::string::npos) << player->error();
    EXPECT_GT(player->decodedTime(), 1.0f);
    EXPECT_LT(player->decodedTime(), 2.0f);
    // The error does not cut playback off: what was decoded plays out and the player then stops as
    // usual.
    ASSERT_TRUE(
        rig.runner.RunUntil([&] { return player->playbackState() == PlaybackState::Stopped; }, 5));
}

} // namespace
