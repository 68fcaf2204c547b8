// The background music's settings: taken from the profile at creation, and kept in step with
// the music events while the sound player is enabled.

#include "shell/SoundManager.h"

#include "accounts/PlayerProfile.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Messenger.h"
#include "engine/pool/ObjectPool.h"
#include "shell/AppEvents.h"
#include "shell/PoolObject.h"
#include "tests/accounts/ProfileFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Messenger;

class SoundManagerTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        Messenger::Cleanup();
    }
    void TearDown() override { Messenger::Cleanup(); }

    // The music object of a layout: its looping track's source, then the sound player.
    SoundManager* Make() {
        auto* object = engine::GameObject::Create("Music");
        auto* source = object->AddComponent<engine::AudioSource>();
        const std::vector<float> silence(4800, 0.0f);
        source->SetClip(engine::AudioClip::FromSamples("Track", 1, 48000, silence));
        source->SetLoop(true);
        return object->AddComponent<SoundManager>();
    }

    engine::HeadlessRunner runner;
};

struct ProfileCase {
    bool muteMusic;
    float volumeMusic;
    friend void PrintTo(const ProfileCase& c, std::ostream* os) {
        *os << (c.muteMusic ? "muted " : "") << c.volumeMusic;
    }
};

class SoundManagerProfile : public SoundManagerTest,
                            public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(SoundManagerProfile, AppliesTheStoredMusicSettings) {
    PlayerProfile::MuteMusic(GetParam().muteMusic);
    PlayerProfile::VolumeMusic(GetParam().volumeMusic);
    SoundManager* sound = Make();
    EXPECT_EQ(sound->curBackgroundMusic->mute(), GetParam().muteMusic);
    EXPECT_EQ(sound->curBackgroundMusic->isPlaying(), !GetParam().muteMusic);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic->volume(), GetParam().volumeMusic);
    EXPECT_FALSE(sound->bMusicShouldChange);
}

INSTANTIATE_TEST_SUITE_P(Settings, SoundManagerProfile,
                         ::testing::Values(ProfileCase{false, 0.8f}, ProfileCase{true, 0.3f},
                                           ProfileCase{false, 0.0f}));

TEST_F(SoundManagerTest, FollowsTheMusicEventsWhileEnabled) {
    PlayerProfile::VolumeMusic(1.0f);
    SoundManager* sound = Make();
    Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, 0.25f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic->volume(), 0.25f);

    PlayerProfile::MuteMusic(true);
    Messenger::Invoke<bool>(AppEvents::ChangeMusic, true);
    EXPECT_TRUE(sound->curBackgroundMusic->mute());
    EXPECT_FALSE(sound->curBackgroundMusic->isPlaying());
    PlayerProfile::MuteMusic(false);
    Messenger::Invoke<bool>(AppEvents::ChangeMusic, false); // the value is not what counts
    EXPECT_FALSE(sound->curBackgroundMusic->mute());
    EXPECT_TRUE(sound->curBackgroundMusic->isPlaying());

    sound->SetEnabled(false);
    EXPECT_EQ(Messenger::ListenerCount<float>(AppEvents::OnMusicVolumeChanged), 0u);
    EXPECT_EQ(Messenger::ListenerCount<bool>(AppEvents::ChangeMusic), 0u);
    Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, 0.9f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic->volume(), 0.25f);

    sound->SetEnabled(true);
    Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, 0.6f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic->volume(), 0.6f);
    EXPECT_EQ(Messenger::ListenerCount<float>(AppEvents::OnMusicVolumeChanged), 1u);
}

TEST_F(SoundManagerTest, PauseResumeAndPitch) {
    SoundManager* sound = Make();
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
    runner.RunFor(0.25); // the clip and 0.1 s
    EXPECT_EQ(pool->SpawnedCount(), 0u);

    sound->PlayAudioClip(clip, {}, 1);
    sound->DestroyLastAudioClip();
    EXPECT_EQ(pool->SpawnedCount(), 0u);

    PlayerProfile::MuteSFX(true);
    EXPECT_EQ(sound->PlayAudioClip(clip, {}, 1), nullptr);
    EXPECT_EQ(sound->PlayAudioClip(nullptr, {}, 1), nullptr);
    EXPECT_EQ(pool->SpawnedCount(), 0u);
}

} // namespace
