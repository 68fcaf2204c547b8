#pragma once
// The background music's volume, pitch, mute and pause, taken from the profile at creation and
// kept in step with the "ChangeMusic" and "OnMusicVolumeChanged" events while enabled.
// One-shot sound effects join once the engine's audio sources do.

#include "engine/core/Behaviour.h"
#include "engine/core/Messenger.h"
#include "engine/core/Singleton.h"
#include "engine/pool/Prefab.h"
#include "shell/MusicSourceState.h"

class SoundManager : public engine::Behaviour {
    ENGINE_COMPONENT(SoundManager)
public:
    static SoundManager* instance() { return engine::SceneSingleton<SoundManager>::instance(); }

    // The one-shot sound object: an audio source and a PoolObject.
    engine::Prefab soundClip;
    bool bMusicShouldChange = false;
    bool bIntroShouldPlay = false;
    MusicSourceState curBackgroundMusic;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ResumeMusic();
    void PauseMusic();
    void SetPitch(float value);
    void SetVolume(float value);
    // Mutes and pauses the music, or unmutes and plays it.
    void MuteSound(bool bMute);

private:
    engine::ListenerId changeMusic_ = 0;
    engine::ListenerId volumeChanged_ = 0;
};
