// The background music's settings: taken from the profile at creation, and kept in step with
// the music events while the sound player is enabled.

#include "shell/state/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "engine/pool/ObjectPool.h"
#include "profile/PlayerProfile.h"
#include "shell/input/AppEvents.h"
#include "shell/pools/PoolObject.h"
#include "shell/state/GameResources.h"
#include "tests/profile/ProfileFixture.h"
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using engine::Messenger;

// The app-wide state is reset both before and after each case, because the profile settings, the
// message listeners and the sound player's instance outlive a single test object.
class SoundManagerTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        testing_support::ResetProcessState();
    }
    void TearDown() override { testing_support::ResetProcessState(); }

    // The music object of a layout: its looping track's source, then the sound player.
    SoundManager* Make() {
        // The source goes on the object before the sound player, which has its background track as
        // soon as it is created: the tests read curBackgroundMusic straight after Make, with no
        // frame run in between.
        auto* object = engine::GameObject::Create("Music");
        auto* source = object->AddComponent<engine::AudioSource>();
        // 4800 samples at 48000 a second make 0.1 s of silence. The track loops, so it still
        // counts as playing however long a test runs.
        const std::vector<float> silence(4800, 0.0f);
        source->SetClip(engine::AudioClip::FromSamples("Track", 1, 48000, silence));
        source->SetLoop(true);
        return object->AddComponent<SoundManager>();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so both state resets
    // happen while the runner exists.
    engine::HeadlessRunner runner;
};

struct ProfileCase {
    bool muteMusic;
    float volumeMusic;
    // GoogleTest finds this function by argument lookup and prints a failing case as "muted 0.3"
    // instead of raw bytes.
    friend void PrintTo(const ProfileCase& c, std::ostream* os) {
        *os << (c.muteMusic ? "muted " : "") << c.volumeMusic;
    }
};

class SoundManagerProfile : public SoundManagerTest,
                            public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(SoundManagerProfile, AppliesTheStoredMusicSettings) {
    // The settings are stored before the player is made, since this test is about what creation
    // reads. No event is sent and no frame is run before the checks.
    PlayerProfile::MuteMusic(GetParam().muteMusic);
    PlayerProfile::VolumeMusic(GetParam().volumeMusic);
    SoundManager* sound = Make();
    EXPECT_EQ(sound->curBackgroundMusic->mute(), GetParam().muteMusic);
    EXPECT_EQ(sound->curBackgroundMusic->isPlaying(), !GetParam().muteMusic);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic->volume(), GetParam().volumeMusic);
    EXPECT_FALSE(sound->bMusicShouldChange);
}

// The last case keeps volume 0 apart from mute: the track is silent but must still be playing, and
// its mute flag must stay off.
INSTANTIATE_TEST_SUITE_P(Settings, SoundManagerProfile,
                         ::testing::Values(ProfileCase{false, 0.8f}, ProfileCase{true, 0.3f},
                                           ProfileCase{false, 0.0f}));

TEST_F(SoundManagerTest, FollowsTheMusicEventsWhileEnabled) {
    PlayerProfile::VolumeMusic(1.0f);
    SoundManager* sound = Make();
    // The new volume travels in the event itself. The profile still holds 1.0 here, so a handler
    // that read the profile again would fail the check for 0.25.
    Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, 0.25f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic->volume(), 0.25f);

    // The profile is changed first and the event sent second, because the handler takes the mute
    // setting from the profile when the event arrives.
    PlayerProfile::MuteMusic(true);
    Messenger::Invoke<bool>(AppEvents::ChangeMusic, true);
    EXPECT_TRUE(sound->curBackgroundMusic->mute());
    EXPECT_FALSE(sound->curBackgroundMusic->isPlaying());
    PlayerProfile::MuteMusic(false);
    Messenger::Invoke<bool>(AppEvents::ChangeMusic, false); // the value is not what counts
    EXPECT_FALSE(sound->curBackgroundMusic->mute());
    EXPECT_TRUE(sound->curBackgroundMusic->isPlaying());

    // Disabling has to remove both listeners. The 0.9 sent afterwards must not arrive, so the
    // volume stays at the 0.25 set earlier.
    sound->SetEnabled(false);
    EXPECT_EQ(Messenger::ListenerCount<float>(AppEvents::OnMusicVolumeChanged), 0u);
    EXPECT_EQ(Messenger::ListenerCount<bool>(AppEvents::ChangeMusic), 0u);
    Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, 0.9f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic->volume(), 0.25f);

    sound->SetEnabled(true);
    Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, 0.6f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic->volume(), 0.6f);
    // Exactly one listener after enabling again: a second registration would handle each event
    // twice and leave one behind at the next disable.
    EXPECT_EQ(Messenger::ListenerCount<float>(AppEvents::OnMusicVolumeChanged), 1u);
}

TEST_F(SoundManagerTest, PauseResumeAndPitch) {
    SoundManager* sound = Make();
    // Pausing and resuming act on the source directly, with no frame needed before the playing
    // state changes.
    sound->PauseMusic();
    EXPECT_FALSE(sound->curBackgroundMusic->isPlaying());
    sound->ResumeMusic();
    EXPECT_TRUE(sound->curBackgroundMusic->isPlaying());
    sound->SetPitch(1.5f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic->pitch(), 1.5f);
    EXPECT_EQ(SoundManager::instance(), sound);
}

// One-shot sounds play on pooled sound objects that go back to the pool after the clip.
TEST_F(SoundManagerTest, ClickSoundsPlayOnPooledObjectsUnlessEffectsAreMuted) {
    auto* pool = engine::ObjectPool::Create("ObjectPool");
    SoundManager* sound = Make();
    // The prefab is a name and a function that builds the object under a given parent. Each sound
    // object needs an AudioSource to play on and a PoolObject beside it.
    sound->soundClip = engine::Prefab{"SoundClip", [](engine::GameObject* parent) {
                                          auto* o = engine::GameObject::Create("SoundClip", parent);
                                          o->AddComponent<engine::AudioSource>();
                                          o->AddComponent<PoolObject>();
                                          return o;
                                      }};
    const std::vector<float> click(4800, 0.1f); // 0.1 s
    auto clip = engine::AudioClip::FromSamples("Click", 1, 48000, click);

    engine::AudioSource* source = sound->PlayAudioClip(clip, {}, 1);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), clip);
    EXPECT_EQ(pool->SpawnedCount(), 1u);
    // The object goes back 0.1 s after its clip ends, so at about 0.2 s for this 0.1 s clip.
    // Running 0.25 s leaves a small margin for the frame steps.
    runner.RunFor(0.25); // the clip and 0.1 s
    EXPECT_EQ(pool->SpawnedCount(), 0u);

    sound->PlayAudioClip(clip, {}, 1);
    // Cutting a sound returns its object at once: no frame runs between this call and the count of
    // 0.
    sound->DestroyLastAudioClip();
    EXPECT_EQ(pool->SpawnedCount(), 0u);

    PlayerProfile::MuteSFX(true);
    EXPECT_EQ(sound->PlayAudioClip(clip, {}, 1), nullptr);
    EXPECT_EQ(sound->PlayAudioClip(nullptr, {}, 1), nullptr);
    // A refused sound must not take an object from the pool, as nothing would be playing on it to
    // bring it back.
    EXPECT_EQ(pool->SpawnedCount(), 0u);
}

} // namespace

namespace {

// A short 16-bit mono WAV file of a tone's worth of samples.
void WriteWav(const std::filesystem::path& path, int frames) {
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the integer's bytes as they lie in memory. WAV fields are little-endian,
    // so the file comes out right only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // One mono 16-bit frame is 2 bytes, so 4800 frames give 9600 bytes of data and a RIFF size of
    // 9636.
    const uint32_t bytes = static_cast<uint32_t>(frames) * 2;
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // with its header, 8 for the data chunk's header, then the samples.
    u32(36 + bytes);
    // The form type and the first chunk's id go out in one write. The trailing space belongs to
    // the four-character id "fmt ".
    out.write("WAVEfmt ", 8);
    // The format chunk's length: the six fields below take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    u32(16);
    u16(1); // PCM
    u16(1);
    u32(48000);
    // Bytes per second, which is the sample rate times the 2 bytes of a frame. The next two fields
    // are the frame size in bytes and the bits per sample, and all three have to agree.
    u32(48000 * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Samples alternate between -3000 and 3000. The cast keeps the bit pattern of the negative
    // value: -3000 becomes 62536, which a reader of signed 16-bit samples sees as -3000 again.
    for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(i % 2 ? 3000 : -3000));
}

class SoundEffectsTest : public SoundManagerTest {
protected:
    void SetUp() override {
        SoundManagerTest::SetUp();
        // A folder of its own: the cases run side by side in separate processes.
        dir = folder.path();
        // Effects are looked up in this subfolder by the name of their enum value. Only
        // SFX_Correct gets a file, so SFX_Wrong serves as the missing one.
        std::filesystem::create_directories(dir / "MusicAndSFXs/SFXs");
        WriteWav(dir / "MusicAndSFXs/SFXs/SFX_Correct.wav", 4800);
    }
    // Like Make, with the pool created first and the sound prefab set, so that effects can be
    // played. The pool is kept in a member for the counts.
    SoundManager* MakeWithPool() {
        pool = engine::ObjectPool::Create("ObjectPool");
        SoundManager* sound = Make();
        sound->soundClip = engine::Prefab{"SoundClip", [](engine::GameObject* parent) {
                                              auto* o =
                                                  engine::GameObject::Create("SoundClip", parent);
                                              o->AddComponent<engine::AudioSource>();
                                              o->AddComponent<PoolObject>();
                                              return o;
                                          }};
        return sound;
    }
    testing_support::TempFolder folder;
    std::filesystem::path dir;
    engine::ObjectPool* pool = nullptr;
};

TEST_F(SoundEffectsTest, EffectsLoadByNameAndMissingOnesAreReported) {
    // The capture has to start before GameResources is created, because loading the effects is
    // what reports the missing files.
    engine::LogCapture log;
    engine::GameObject::Create("Resources")->AddComponent<GameResources>(dir.string());
    ASSERT_NE(GameResources::Clip(SFXType::SFX_Correct), nullptr);
    EXPECT_NEAR(GameResources::Clip(SFXType::SFX_Correct)->length(), 0.1f, 1e-3);
    EXPECT_EQ(GameResources::Clip(SFXType::SFX_Wrong), nullptr);
    EXPECT_EQ(GameResources::Clip(SFXType::Max), nullptr);
    // Exactly one report, although the clip was also asked for above: looking up a missing effect
    // returns null without logging it again.
    EXPECT_EQ(log.Count("SFX_Wrong : Not Loaded"), 1u);
    EXPECT_EQ(log.Count("SFX_Correct : Not Loaded"), 0u);

    SoundManager* sound = MakeWithPool();
    engine::AudioSource* source = sound->PlaySFX(SFXType::SFX_Correct, {}, 1);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip(), GameResources::Clip(SFXType::SFX_Correct));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(sound->PlaySFX(SFXType::SFX_Wrong, {}, 1), nullptr);
    EXPECT_TRUE(log.Contains("SFX_Wrong doesn't exist"));
    // The one object is the SFX_Correct sound, still playing since no frame has run. The failed
    // SFX_Wrong call added none.
    EXPECT_EQ(pool->SpawnedCount(), 1u);

    PlayerProfile::MuteSFX(true);
    EXPECT_EQ(sound->PlaySFX(SFXType::SFX_Correct, {}, 1), nullptr) << "muted effects are silent";
}

TEST_F(SoundEffectsTest, CuttingTheLastSoundLeavesTheNextOnePlaying) {
    SoundManager* sound = MakeWithPool();
    const std::vector<float> letter(48000, 0.1f);
    auto clip = engine::AudioClip::FromSamples("Letter", 1, 48000, letter);
    engine::AudioSource* first = sound->PlayAudioClip(clip, {}, 1);
    // The object is noted before the cut, and its inactive state is checked before the next sound,
    // which may take the same object and activate it again.
    engine::GameObject* firstObject = first->gameObject();
    sound->DestroyLastAudioClip();
    EXPECT_FALSE(firstObject->activeSelf());
    engine::AudioSource* second = sound->PlayAudioClip(clip, {}, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isPlaying());
    // lastAudioClip has to move on to the new sound, or the next cut would stop the wrong one.
    EXPECT_EQ(sound->lastAudioClip->gameObject(), second->gameObject());
    EXPECT_EQ(pool->SpawnedCount(), 1u);
}

// The alphabet cards cut a letter's sound and play the next one, which gets the same pooled
// object: the first sound's pending return must not take the second one away.
TEST_F(SoundEffectsTest, AReusedSoundObjectPlaysItsWholeClip) {
    SoundManager* sound = MakeWithPool();
    const std::vector<float> shortSound(4800, 0.1f); // 0.1 s
    const std::vector<float> longSound(48000, 0.1f); // 1 s
    auto first = engine::AudioClip::FromSamples("Short", 1, 48000, shortSound);
    auto second = engine::AudioClip::FromSamples("Long", 1, 48000, longSound);
    engine::GameObject* object = sound->PlayAudioClip(first, {}, 1)->gameObject();
    sound->DestroyLastAudioClip();
    engine::AudioSource* source = sound->PlayAudioClip(second, {}, 1);
    // The rest of the test depends on this reuse. With a different object, the first sound's late
    // return could not touch the second and nothing would be proved.
    ASSERT_EQ(source->gameObject(), object);
    // Half a second is well past the first sound's return, due at about 0.2 s, and well before the
    // second clip ends at 1 s.
    runner.RunFor(0.5);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(source->isPlaying());
    // That makes 1.2 s in all, just past the second sound's own return at about 1.1 s.
    runner.RunFor(0.7); // the clip and 0.1 s
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(pool->SpawnedCount(), 0u);
}

class MusicChangeTest : public SoundManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MusicChangeTest, ChangeAndEndingFollowTheMusicMute) {
    const bool muted = GetParam();
    PlayerProfile::MuteMusic(muted);
    SoundManager* sound = Make();
    // The layout's track is kept for comparison: preparing a change must leave it on the source,
    // and while muted the ending must leave it there too.
    auto track = sound->curBackgroundMusic->clip();
    const std::vector<float> tune(4800, 0.2f);
    auto next = engine::AudioClip::FromSamples("Next", 1, 48000, tune);

    // Audible, this stores the next track, raises both flags and stops the current track from
    // looping. Muted, it changes nothing, so the loop that Make switched on stays on.
    sound->ChangeBackgroundMusic(next, true);
    EXPECT_EQ(sound->bMusicShouldChange, !muted);
    EXPECT_EQ(sound->bIntroShouldPlay, !muted);
    EXPECT_EQ(sound->bNextMusicTrack, muted ? nullptr : next);
    EXPECT_EQ(sound->curBackgroundMusic->loop(), muted) << "the current track ends at its end";
    EXPECT_EQ(sound->curBackgroundMusic->clip(), track) << "only prepared, not switched";

    auto ending = engine::AudioClip::FromSamples("Ending", 1, 48000, tune);
    // Unlike a change, the ending takes over the source at once and drops the track prepared
    // above. While muted the source keeps its old clip and stays silent.
    sound->PlayEndingMusic(ending);
    EXPECT_EQ(sound->bNextMusicTrack, nullptr);
    EXPECT_EQ(sound->curBackgroundMusic->clip(), muted ? track : ending);
    EXPECT_EQ(sound->curBackgroundMusic->isPlaying(), !muted);
}

INSTANTIATE_TEST_SUITE_P(Mute, MusicChangeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Muted" : "Audible"; });

} // namespace
