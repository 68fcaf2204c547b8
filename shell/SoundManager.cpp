/*
 * Applies the stored mute and volume to the music source at Awake, then follows two events between
 * OnEnable and OnDisable. MuteSound changes mute and playback together, while ResumeMusic and
 * PauseMusic leave the mute flag alone.
 */
#include "shell/SoundManager.h"

#include "accounts/PlayerProfile.h"
#include "shell/AppEvents.h"

void SoundManager::Awake() {
    bMusicShouldChange = false;
    MuteSound(PlayerProfile::MuteMusic());
    SetVolume(PlayerProfile::VolumeMusic());
}

void SoundManager::OnEnable() {
    // The event's bool is ignored and the profile read again, so a sender must store MuteMusic
    // before raising the event.
    changeMusic_ = engine::Messenger::AddListener<bool>(
        AppEvents::ChangeMusic, [this](bool) { MuteSound(PlayerProfile::MuteMusic()); });
    volumeChanged_ = engine::Messenger::AddListener<float>(AppEvents::OnMusicVolumeChanged,
                                                           [this](float v) { SetVolume(v); });
}

void SoundManager::OnDisable() {
    // The listeners capture `this`, so they must be removed by the ids kept from OnEnable.
    engine::Messenger::RemoveListener<bool>(AppEvents::ChangeMusic, changeMusic_);
    engine::Messenger::RemoveListener<float>(AppEvents::OnMusicVolumeChanged, volumeChanged_);
}

void SoundManager::ResumeMusic() {
    curBackgroundMusic.Play();
}

void SoundManager::PauseMusic() {
    curBackgroundMusic.Pause();
}

void SoundManager::SetPitch(float value) {
    curBackgroundMusic.SetPitch(value);
}

void SoundManager::SetVolume(float value) {
    curBackgroundMusic.SetVolume(value);
}

void SoundManager::MuteSound(bool bMute) {
    curBackgroundMusic.SetMute(bMute);
    if (bMute)
        curBackgroundMusic.Pause();
    else
        curBackgroundMusic.Play();
}
