// The background music's settings: taken from the profile at creation, and kept in step with
// the music events while the sound player is enabled.

#include "shell/SoundManager.h"

#include "accounts/PlayerProfile.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Messenger.h"
#include "shell/AppEvents.h"
#include "tests/accounts/ProfileFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Messenger;

class SoundManagerTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        Messenger::Cleanup();
    }
    void TearDown() override { Messenger::Cleanup(); }

    SoundManager* Make() {
        return engine::GameObject::Create("Music")->AddComponent<SoundManager>();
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
    EXPECT_EQ(sound->curBackgroundMusic.mute(), GetParam().muteMusic);
    EXPECT_EQ(sound->curBackgroundMusic.isPlaying(), !GetParam().muteMusic);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic.volume(), GetParam().volumeMusic);
    EXPECT_FALSE(sound->bMusicShouldChange);
}

INSTANTIATE_TEST_SUITE_P(Settings, SoundManagerProfile,
                         ::testing::Values(ProfileCase{false, 0.8f}, ProfileCase{true, 0.3f},
                                           ProfileCase{false, 0.0f}));

TEST_F(SoundManagerTest, FollowsTheMusicEventsWhileEnabled) {
    PlayerProfile::VolumeMusic(1.0f);
    SoundManager* sound = Make();
    Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, 0.25f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic.volume(), 0.25f);

    PlayerProfile::MuteMusic(true);
    Messenger::Invoke<bool>(AppEvents::ChangeMusic, true);
    EXPECT_TRUE(sound->curBackgroundMusic.mute());
    EXPECT_FALSE(sound->curBackgroundMusic.isPlaying());
    PlayerProfile::MuteMusic(false);
    Messenger::Invoke<bool>(AppEvents::ChangeMusic, false); // the value is not what counts
    EXPECT_FALSE(sound->curBackgroundMusic.mute());
    EXPECT_TRUE(sound->curBackgroundMusic.isPlaying());

    sound->SetEnabled(false);
    EXPECT_EQ(Messenger::ListenerCount<float>(AppEvents::OnMusicVolumeChanged), 0u);
    EXPECT_EQ(Messenger::ListenerCount<bool>(AppEvents::ChangeMusic), 0u);
    Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, 0.9f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic.volume(), 0.25f);

    sound->SetEnabled(true);
    Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, 0.6f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic.volume(), 0.6f);
    EXPECT_EQ(Messenger::ListenerCount<float>(AppEvents::OnMusicVolumeChanged), 1u);
}

TEST_F(SoundManagerTest, PauseResumeAndPitch) {
    SoundManager* sound = Make();
    sound->PauseMusic();
    EXPECT_FALSE(sound->curBackgroundMusic.isPlaying());
    sound->ResumeMusic();
    EXPECT_TRUE(sound->curBackgroundMusic.isPlaying());
    sound->SetPitch(1.5f);
    EXPECT_FLOAT_EQ(sound->curBackgroundMusic.pitch(), 1.5f);
    EXPECT_EQ(SoundManager::instance(), sound);
}

} // namespace
