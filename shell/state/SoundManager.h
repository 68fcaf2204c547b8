#pragma once
// The background music (an audio source on the same object) with its volume, pitch, mute and
// pause taken from the profile at creation and kept in step with the "ChangeMusic" and
// "OnMusicVolumeChanged" events while enabled; one-shot sounds on pooled sound objects.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Messenger.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/pool/Prefab.h"
#include "shell/pools/PoolObject.h"
#include "shell/state/SFXType.h"

#include <memory>

class SoundManager : public engine::Behaviour {
    ENGINE_COMPONENT(SoundManager)
public:
    static SoundManager* instance() { return engine::SceneSingleton<SoundManager>::instance(); }

    // The one-shot sound object: an audio source and a PoolObject.
    engine::Prefab soundClip;
    bool bMusicShouldChange = false;
    bool bIntroShouldPlay = false;
    std::shared_ptr<engine::AudioClip> bNextMusicTrack;
    engine::Ref<engine::AudioSource> curBackgroundMusic;
    engine::Ref<PoolObject> lastAudioClip;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The source playing `clip` once, or null (effects muted, no clip, no pool). Sounds are not
    // placed in space: `position` is accepted and ignored.
    engine::AudioSource* PlayAudioClip(std::shared_ptr<engine::AudioClip> clip,
                                       engine::Vector3 position, float volume);
    // The same with the loaded effect of `type`; an empty slot is logged and plays nothing.
    engine::AudioSource* PlaySFX(SFXType type, engine::Vector3 position, float volume);
    void DestroyLastAudioClip();
    void ResumeMusic();
    void PauseMusic();
    // Prepares the next track: the current one stops looping and ends at its end.
    void ChangeBackgroundMusic(std::shared_ptr<engine::AudioClip> clip, bool bIncludeIntro);
    // Plays `clip` once on the music source in place of the current track.
    void PlayEndingMusic(std::shared_ptr<engine::AudioClip> clip);
    void SetPitch(float value);
    void SetVolume(float value);
    // Mutes and pauses the music, or unmutes and plays it.
    void MuteSound(bool bMute);

private:
    engine::ListenerId changeMusic_ = 0;
    engine::ListenerId volumeChanged_ = 0;
};
