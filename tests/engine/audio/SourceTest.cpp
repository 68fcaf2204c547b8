// Audio sources on the null device: time in step with the stepped clock (play, pause, seek,
// stop, loop, pitch, latency), mixing several sources, volume, pan, mute and one-shots.
#include "AudioRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;
using namespace audio_test;

namespace {

// Callers create their AudioRig or HeadlessRunner first, so the object has a world to live in. The
// tests use the returned pointer without deleting it, and a null clip is accepted for sources that
// only play one-shots.
AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, const char* name = "source") {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    return s;
}

TEST(SourceTime, FollowsTheSteppedClockThroughPauseSeekAndStop) {
    AudioRig rig;
    AudioSource* s = MakeSource(Level(0.25f, 0.25f, 3.0));
    EXPECT_FLOAT_EQ(s->clipLength(), 3.0f);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    rig.runner.RunFor(1.0);
    EXPECT_NEAR(s->time(), 1.0, 1e-5);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    rig.runner.RunFor(0.5);
    EXPECT_NEAR(s->time(), 1.0, 1e-5);
    s->UnPause();
    rig.runner.RunFor(0.5);
    EXPECT_NEAR(s->time(), 1.5, 1e-5);

    // A seek reads back at once and goes on from there.
    s->SetTime(2.5f);
    EXPECT_NEAR(s->time(), 2.5, 1e-5);
    rig.runner.RunFor(0.25);
    EXPECT_NEAR(s->time(), 2.75, 1e-5);

    // Played to the end: stopped, at 0.
    rig.runner.RunFor(0.5);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    s->Play();
    rig.runner.RunFor(0.5);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // Frames after Stop must not move the time, which tells a stop apart from a mere reset to 0
    // that keeps counting.
    rig.runner.RunFor(0.5);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST(SourceTime, TimeSetWhileStoppedIsWherePlayStarts) {
    AudioRig rig;
    AudioSource* s = MakeSource(Tone(440, 2.0));
    // No voice exists yet, so the source itself has to keep the position and hand it over on Play:
    // 1.25 + 0.5 gives the 1.75 checked below.
    s->SetTime(1.25f);
    EXPECT_FLOAT_EQ(s->time(), 1.25f);
    s->Play();
    rig.runner.RunFor(0.5);
    EXPECT_NEAR(s->time(), 1.75, 1e-5);
    // Beyond the end is the end.
    s->SetTime(10);
    EXPECT_NEAR(s->time(), 2.0, 1e-5);
}

// The expected time is afterSeconds times pitch and does not depend on clipRate. For example, 1 s
// at pitch 2 gives 2.0 for a 44100 Hz clip, and 2 s at pitch 0.5 gives 1.0.
struct RateCase {
    int clipRate;
    float pitch;
    double afterSeconds;
    double expected;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.clipRate << " Hz, pitch " << c.pitch;
}

class SourceRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(SourceRate, TimeIsInClipSeconds) {
    const RateCase c = GetParam();
    AudioRig rig;
    // The clip lasts 4 s while the largest expected time is 2 s, so no case reaches the end, where
    // the time would fall back to 0.
    AudioSource* s = MakeSource(Tone(440, 4.0, c.clipRate));
    s->SetPitch(c.pitch);
    s->Play();
    rig.runner.RunFor(c.afterSeconds);
    // The tolerance is ten times wider than in the plain clock test, leaving room for rounding
    // when the clip's rate or pitch differs from the output.
    EXPECT_NEAR(s->time(), c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SourceRate,
    ::testing::Values(RateCase{48000, 1, 1.0, 1.0}, RateCase{44100, 1, 1.0, 1.0},
                      RateCase{22050, 1, 2.0, 2.0}, RateCase{44100, 2, 1.0, 2.0},
                      RateCase{48000, 0.5f, 2.0, 1.0}, RateCase{48000, 0, 1.0, 0.0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names.
        // Pitch is therefore written in whole hundredths: 0.5 becomes clip48000Hz_pitch50.
        return "clip" + std::to_string(info.param.clipRate) + "Hz_pitch" +
               std::to_string(int(info.param.pitch * 100));
    });

TEST(SourceTime, PitchRaisesTheTone) {
    AudioRig rig;
    AudioSource* s = MakeSource(Tone(440, 2.0));
    s->SetPitch(2);
    s->Play();
    rig.runner.RunFor(0.5);
    // Pitch works by reading the clip faster, so 440 Hz doubles to 880 Hz. The frequency is
    // measured over everything captured, with 15 Hz allowed for the estimate.
    EXPECT_NEAR(Frequency(rig.out, 0, rig.frames(), rig.rate()), 880, 15);
}

TEST(SourceTime, LoopWrapsAndKeepsPlaying) {
    AudioRig rig;
    AudioSource* s = MakeSource(Level(0.25f, 0.25f, 0.5));
    s->SetLoop(true);
    s->Play();
    // 1.25 s is two whole passes of the 0.5 s clip plus 0.25 s, hence the time of 0.25 below.
    rig.runner.RunFor(1.25);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25, 1e-4);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.25f);
    // Switching the loop off lets the current pass end.
    s->SetLoop(false);
    // The pass under way has 0.25 s left, so 0.3 s is enough to finish it and would start another
    // if the loop were still on.
    rig.runner.RunFor(0.3);
    EXPECT_FALSE(s->isPlaying());
}

TEST(SourceTime, HoldsWhileTheApplicationIsInTheBackground) {
    AudioRig rig;
    AudioSource* s = MakeSource(Level(0.25f, 0.25f, 5.0));
    s->Play();
    rig.runner.RunFor(0.5);
    // While held, the source still reports that it is playing, unlike after Pause, because the
    // application stopped and not the source. Its time stays at 0.5 through the next second.
    Application::NotifyPause(true);
    rig.runner.RunFor(1.0);
    EXPECT_NEAR(s->time(), 0.5, 1e-4);
    EXPECT_TRUE(s->isPlaying());
    Application::NotifyPause(false);
    rig.runner.RunFor(0.5);
    EXPECT_NEAR(s->time(), 1.0, 1e-4);

    // An application that runs in the background keeps its sound.
    Application::SetRunInBackground(true);
    Application::NotifyPause(true);
    rig.runner.RunFor(0.5);
    EXPECT_NEAR(s->time(), 1.5, 1e-4);
    Application::NotifyPause(false);
}

TEST(SourceTime, WithOutputLatencyTimeIsWhatHasBeenHeard) {
    AudioSystem::Options o;
    o.nullLatency = 0.1;
    AudioRig rig(o);
    // A running device has a latency's worth of frames queued already.
    rig.runner.Step();
    AudioSource* s = MakeSource(Level(0.25f, 0.25f, 5.0));
    s->Play();
    rig.runner.RunFor(0.05);
    // Mixed already, not heard yet.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // One second has now been mixed since Play, but the last 0.1 s of it is still queued, so 0.9 s
    // has been heard.
    rig.runner.RunFor(0.95);
    EXPECT_NEAR(s->time(), 0.9, 1e-4);
    // The gap between mixed and heard is the latency in output frames: 0.1 s at 48000 Hz is 4800.
    EXPECT_EQ(rig.audio->mixer().mixedFrames() - rig.audio->HeardFrame(), 4800);

    // Paused where it was heard; after un-pausing the sound reaches the ear one latency later.
    s->Pause();
    rig.runner.RunFor(0.5);
    EXPECT_NEAR(s->time(), 0.9, 1e-4);
    s->UnPause();
    rig.runner.RunFor(1.0);
    // Of the second after UnPause, the first 0.1 s passes before the resumed sound is heard, so
    // the time gains only 0.9: 0.9 + 0.9 = 1.8.
    EXPECT_NEAR(s->time(), 1.8, 1e-4);

    // A seek reads the new place at once and holds it until it is heard.
    s->SetTime(3.0f);
    rig.runner.RunFor(0.05);
    EXPECT_NEAR(s->time(), 3.0, 1e-4);
    // In all 0.3 s has run since the seek. The first 0.1 s is latency, during which the time holds
    // at 3.0, and the other 0.2 s brings it to 3.2.
    rig.runner.RunFor(0.25);
    EXPECT_NEAR(s->time(), 3.2, 1e-4);
}

TEST(Mixer, SeveralSourcesAddUp) {
    AudioRig rig;
    AudioSource* a = MakeSource(Level(0.25f, 0.25f, 2.0), "a");
    AudioSource* b = MakeSource(Level(0.125f, 0.125f, 2.0), "b");
    // This clip is mono at 22050 Hz, so the sum also covers rate conversion and the spreading of
    // one channel to both sides. The three levels are sums of powers of two, which keeps 0.4375
    // exact in float.
    AudioSource* c = MakeSource(Level(0.0625f, 0.0625f, 2.0, 22050, 1), "c");
    a->Play();
    b->Play();
    c->Play();
    rig.runner.RunFor(0.5);
    EXPECT_EQ(rig.audio->mixer().voiceCount(), 3u);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.4375f);
    EXPECT_FLOAT_EQ(rig.Right(rig.frames() - 1), 0.4375f);
    b->Stop();
    rig.runner.RunFor(0.1);
    // Without b the rest is 0.25 + 0.0625. The level is read after 0.1 s, not straight after Stop,
    // since only newly mixed frames can show the change.
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.3125f);
    // Each source keeps its own time.
    EXPECT_NEAR(a->time(), 0.6, 1e-4);
    EXPECT_NEAR(c->time(), 0.6, 1e-4);
    EXPECT_FLOAT_EQ(b->time(), 0.0f);
}

TEST(Mixer, LoudSourcesClipInsteadOfWrapping) {
    AudioRig rig;
    // Three times 0.75 is 2.25, well outside the range. The opposite sign on the right channel
    // checks the lower limit along with the upper one.
    for (int i = 0; i < 3; ++i) MakeSource(Level(0.75f, -0.75f, 1.0))->Play();
    rig.runner.RunFor(0.1);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 1.0f);
    EXPECT_FLOAT_EQ(rig.Right(rig.frames() - 1), -1.0f);
}

// The left and right fields are the settled output levels. Pan only lowers the side it leans away
// from: a mono 0.5 at pan -0.5 stays 0.5 on the left and halves to 0.25 on the right. At pan 1 a
// stereo clip keeps its own right channel, 0.25, and the left one is not folded into it.
struct LevelCase {
    const char* name;
    int channels;
    float volume;
    float pan;
    bool mute;
    float left, right;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class SourceLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SourceLevel, VolumePanAndMute) {
    const LevelCase c = GetParam();
    AudioRig rig;
    // A stereo clip has different channels, so the balance shows which one is kept.
    AudioSource* s =
        MakeSource(c.channels == 2 ? Level(0.5f, 0.25f, 1.0) : Level(0.5f, 0.5f, 1.0, 48000, 1));
    // Everything is set before Play, so the voice starts at its final level and no ramp disturbs
    // the reading.
    s->SetVolume(c.volume);
    s->SetPanStereo(c.pan);
    s->SetMute(c.mute);
    s->Play();
    rig.runner.RunFor(0.1);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), c.left);
    EXPECT_FLOAT_EQ(rig.Right(rig.frames() - 1), c.right);
    EXPECT_TRUE(s->isPlaying()); // muted sources play on, silently
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceLevel,
                         ::testing::Values(LevelCase{"full", 2, 1, 0, false, 0.5f, 0.25f},
                                           LevelCase{"half", 2, 0.5f, 0, false, 0.25f, 0.125f},
                                           LevelCase{"rightOnly", 2, 1, 1, false, 0, 0.25f},
                                           LevelCase{"leftOnly", 2, 1, -1, false, 0.5f, 0},
                                           LevelCase{"leanLeft", 1, 1, -0.5f, false, 0.5f, 0.25f},
                                           LevelCase{"muted", 2, 1, 0, true, 0, 0},
                                           LevelCase{"silent", 1, 0, 0, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, VolumeChangeWhilePlayingReachesTheNewLevelWithinAFrame) {
    AudioRig rig;
    AudioSource* s = MakeSource(Level(0.5f, 0.5f, 2.0));
    s->Play();
    rig.runner.Step();
    s->SetVolume(0.5f);
    // This is the index of the first sample the next step will add, which is where the ramp
    // starts.
    const size_t before = rig.frames();
    rig.runner.Step();
    // Ramped over the frame: no jump at its first sample, the new level at its end.
    EXPECT_GT(rig.Left(before), 0.49f);
    // A step is 800 samples, 1/60 s at 48000 Hz. The ramp from 0.5 to 0.25 drops 0.25/800 per
    // sample, and its last sample has made 799 of the 800 drops, so it ends one drop above the
    // target.
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.25f + 0.25f / 800);
    rig.runner.Step();
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.25f);
    s->SetMute(true);
    // One frame ramps down and the second is wholly at the new level, so an exact 0 can be
    // expected.
    rig.runner.StepFrames(2);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.0f);
    s->SetMute(false);
    rig.runner.StepFrames(2);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.25f);
}

TEST(OneShot, OverlapsTheSourceAndEndsByItself) {
    AudioRig rig;
    AudioSource* s = MakeSource(Level(0.25f, 0.25f, 3.0));
    s->Play();
    auto blip = Level(0.125f, 0.125f, 0.1);
    s->PlayOneShot(blip);
    // The second argument scales this one-shot alone: 0.125 * 0.5 adds 0.0625, and both blips
    // sound together as separate voices.
    s->PlayOneShot(blip, 0.5f);
    rig.runner.RunFor(0.05);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.25f + 0.125f + 0.0625f);
    EXPECT_EQ(rig.audio->mixer().voiceCount(), 3u);
    rig.runner.RunFor(0.1);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.25f);
    // The voice count is read after one further frame, by which time the ended one-shots are gone.
    // That frame is the extra 1/60 s in the time expected below.
    rig.runner.Step();
    EXPECT_EQ(rig.audio->mixer().voiceCount(), 1u);
    // The one-shots did not move the source's own time.
    EXPECT_NEAR(s->time(), 0.15 + 1.0 / 60, 1e-4);
}

TEST(OneShot, StopAndMuteReachTheSourcesOneShots) {
    AudioRig rig;
    // One-shots bring their own clip, so the source needs none.
    AudioSource* s = MakeSource(nullptr);
    s->PlayOneShot(Level(0.25f, 0.25f, 2.0));
    rig.runner.RunFor(0.1);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.25f);
    s->SetMute(true);
    rig.runner.StepFrames(2);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.0f);
    s->Stop();
    // No frame is stepped after Stop: the voices must be gone at once.
    EXPECT_EQ(rig.audio->mixer().voiceCount(), 0u);
}

TEST(OneShot, DeactivatingOneSoundObjectStopsOnlyItsSound) {
    // As pooled sound objects are used: one object per effect, returned to the pool (deactivated).
    AudioRig rig;
    AudioSource* first = MakeSource(Level(0.25f, 0.25f, 2.0), "first");
    AudioSource* second = MakeSource(Level(0.125f, 0.125f, 2.0), "second");
    first->Play();
    second->Play();
    rig.runner.RunFor(0.1);
    first->gameObject()->SetActive(false);
    rig.runner.RunFor(0.1);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.125f);
    // Destroying the object has to end its sound as deactivating does; the two frames let the
    // destruction take effect before the voices are counted.
    GameObject::Destroy(second->gameObject());
    rig.runner.StepFrames(2);
    EXPECT_EQ(rig.audio->mixer().voiceCount(), 0u);
}

TEST(OneShot, ClipAtPointPlaysOnItsOwnVoice) {
    AudioRig rig;
    AudioSource::PlayClipAtPoint(Level(0.5f, 0.5f, 0.2), {10, 0, 0}, 0.5f);
    rig.runner.RunFor(0.1);
    // The position 10 units away does not weaken the sound: the level is just 0.5 * 0.5.
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.25f);
    rig.runner.RunFor(0.15);
    EXPECT_EQ(rig.audio->mixer().voiceCount(), 0u);
    EXPECT_FLOAT_EQ(rig.Left(rig.frames() - 1), 0.0f);
}

TEST(SourceWithoutSystem, PlaysSilentlyWithoutFailing) {
    // A bare runner is used instead of the rig, so no audio system exists. The source keeps its
    // playing state, but with nothing to advance it the time stays at 0.
    HeadlessRunner runner;
    AudioSource* s = MakeSource(Level(0.5f, 0.5f, 1.0));
    s->Play();
    runner.RunFor(0.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->PlayOneShot(Level(0.5f, 0.5f, 1.0));
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

} // namespace

namespace {

// What the loop asks for once the frames that settle the last change have run.
std::optional<double> SettledDemand(AudioRig& rig) {
    // A demand of 0 means a frame is wanted now, so one is run and the question asked again. An
    // empty or positive answer is settled. If four frames do not quieten the loop, the demand is
    // lasting and 0 is returned.
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> next = rig.runner.loop().NextFrameIn();
        if (!next || *next > 0) return next;
        rig.runner.Step();
    }
    return rig.runner.loop().NextFrameIn();
}

TEST(SourceFrames, SoundAsksForFramesOnlyWhileFramesMustFollowIt) {
    AudioRig rig;
    AudioSource* s = MakeSource(Level(0.25f, 0.25f, 1.0));
    EXPECT_FALSE(SettledDemand(rig)) << "silent";
    s->Play();
    // While a clip plays towards its end, frames must keep coming so that the end is noticed.
    // Asking this uses up four frames of the clip itself.
    EXPECT_EQ(SettledDemand(rig), 0.0) << "playing to an end";
    s->Pause();
    EXPECT_FALSE(SettledDemand(rig)) << "paused";
    // Background music: a looped clip held whole plays on by itself on the device.
    s->SetLoop(true);
    s->UnPause();
    EXPECT_FALSE(SettledDemand(rig)) << "looped";
    s->SetLoop(false);
    EXPECT_EQ(SettledDemand(rig), 0.0) << "no longer looped";
    // Longer than the whole 1 s clip, so it ends wherever the looped playback had got to.
    rig.runner.RunFor(1.1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(SettledDemand(rig)) << "played to its end";
    s->PlayOneShot(Level(0.5f, 0.5f, 0.2));
    EXPECT_EQ(SettledDemand(rig), 0.0) << "a one-shot";
    rig.runner.RunFor(0.3);
    EXPECT_FALSE(SettledDemand(rig)) << "the one-shot heard";
}

} // namespace
