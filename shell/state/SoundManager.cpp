/*
 * Controls one music source on its own object and plays one-shot sounds on pooled objects. Awake
 * finds or adds the source and applies the stored mute and volume; from OnEnable to OnDisable two
 * listeners keep these in step. An effect goes from PlaySFX through PlayAudioClip, which also
 * schedules the object's return to the pool, and DestroyLastAudioClip can end the latest one
 * early. Music calls do nothing to the sound when there is no source.
 */
#include "shell/state/SoundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "profile/PlayerProfile.h"
#include "shell/input/AppEvents.h"
#include "shell/pools/VD_SpawnManager.h"
#include "shell/state/GameResources.h"

void SoundManager::Awake() {
    curBackgroundMusic = gameObject()->GetComponent<engine::AudioSource>();
    // A layout without its own music source still gets one, so the settings have a target.
    if (!curBackgroundMusic) {
        curBackgroundMusic = gameObject()->AddComponent<engine::AudioSource>();
        curBackgroundMusic->SetLoop(true);
    }
    bNextMusicTrack = nullptr;
    bMusicShouldChange = false;
    // Both calls need the source found above. With the stored mute off, this one also starts the
    // music.
    MuteSound(PlayerProfile::MuteMusic());
    SetVolume(PlayerProfile::VolumeMusic());
}

void SoundManager::OnEnable() {
    // The event's own value is ignored and the mute is read from the profile, so a sender must
    // store the new setting before firing. The volume event below works the other way and carries
    // the value to use.
    changeMusic_ = engine::Messenger::AddListener<bool>(
        AppEvents::ChangeMusic, [this](bool) { MuteSound(PlayerProfile::MuteMusic()); });
    volumeChanged_ = engine::Messenger::AddListener<float>(AppEvents::OnMusicVolumeChanged,
                                                           [this](float v) { SetVolume(v); });
}

void SoundManager::OnDisable() {
    // The ids kept by OnEnable are what identify these lambdas; they capture this, so they have to
    // be removed with it.
    engine::Messenger::RemoveListener<bool>(AppEvents::ChangeMusic, changeMusic_);
    engine::Messenger::RemoveListener<float>(AppEvents::OnMusicVolumeChanged, volumeChanged_);
}

engine::AudioSource* SoundManager::PlayAudioClip(std::shared_ptr<engine::AudioClip> clip,
                                                 engine::Vector3, float volume) {
    // Effects have their own mute in the profile, apart from the music's.
    if (PlayerProfile::MuteSFX() || !clip || !soundClip.valid()) return nullptr;
    engine::ObjectPool* pool = VD_SpawnManager::Pool();
    if (!pool) return nullptr;
    engine::GameObject* object = pool->Spawn(soundClip);
    if (!object) return nullptr;
    auto* source = object->GetComponent<engine::AudioSource>();
    if (!source) source = object->AddComponent<engine::AudioSource>();
    // A pooled object can still hold the settings of its last sound, so loop, clip and volume are
    // set before each Play.
    source->SetLoop(false);
    source->SetClip(clip);
    source->SetVolume(volume);
    // The return is timed from here with 0.1 s to spare: a clip of 2 s gives its object back after
    // 2.1 s.
    source->Play();
    // The pool's own delayed return: it knows when the object was handed out again meanwhile
    // (after DestroyLastAudioClip), and leaves that next sound alone.
    VD_SpawnManager::ReturnToPool(object, clip->length() + 0.1f);
    // Null when the template has no PoolObject, and DestroyLastAudioClip then has nothing to act
    // on.
    lastAudioClip = object->GetComponent<PoolObject>();
    return source;
}

engine::AudioSource* SoundManager::PlaySFX(SFXType type, engine::Vector3 position, float volume) {
    std::shared_ptr<engine::AudioClip> clip = GameResources::Clip(type);
    // Tested before the effects mute, so an empty slot is logged even while effects are muted.
    if (!clip) {
        engine::Log::Warning(std::string(SFXName(type)) + " doesn't exist");
        return nullptr;
    }
    return PlayAudioClip(std::move(clip), position, volume);
}

// The stored music mute is the app's sound mute: a muted app keeps its music as it is.
void SoundManager::ChangeBackgroundMusic(std::shared_ptr<engine::AudioClip> clip,
                                         bool bIncludeIntro) {
    // A request made while muted is dropped, not kept for later; the caller has to ask again after
    // unmuting.
    if (PlayerProfile::MuteMusic()) return;
    bNextMusicTrack = std::move(clip);
    bMusicShouldChange = true;
    bIntroShouldPlay = bIncludeIntro;
    // The playing clip isn't swapped here: it runs to its end while the fields above hold the
    // request.
    if (curBackgroundMusic) curBackgroundMusic->SetLoop(false);
}

void SoundManager::PlayEndingMusic(std::shared_ptr<engine::AudioClip> clip) {
    if (PlayerProfile::MuteMusic()) return;
    // Forgets a track prepared by ChangeBackgroundMusic, even if there is no source to play the
    // ending on.
    bNextMusicTrack = nullptr;
    if (!curBackgroundMusic) return;
    curBackgroundMusic->SetClip(std::move(clip));
    curBackgroundMusic->SetLoop(false);
    curBackgroundMusic->Play();
}

void SoundManager::DestroyLastAudioClip() {
    if (!lastAudioClip) return;
    if (auto* source = lastAudioClip->gameObject()->GetComponent<engine::AudioSource>())
        source->Stop();
    // Without a delay the object goes back at once, ahead of the timed return set in
    // PlayAudioClip.
    VD_SpawnManager::ReturnToPool(lastAudioClip->gameObject());
}

void SoundManager::ResumeMusic() {
    // The stored mute isn't consulted; a muted app relies on the mute flag that MuteSound put on
    // the source.
    if (curBackgroundMusic) curBackgroundMusic->Play();
}

void SoundManager::PauseMusic() {
    if (curBackgroundMusic) curBackgroundMusic->Pause();
}

void SoundManager::SetPitch(float value) {
    if (curBackgroundMusic) curBackgroundMusic->SetPitch(value);
}

void SoundManager::SetVolume(float value) {
    if (curBackgroundMusic) curBackgroundMusic->SetVolume(value);
}

void SoundManager::MuteSound(bool bMute) {
    if (!curBackgroundMusic) return;
    // Unmuting calls Play even if PauseMusic had paused the track, so a caller that wants it
    // paused must pause it again afterwards.
    curBackgroundMusic->SetMute(bMute);
    if (bMute)
        curBackgroundMusic->Pause();
    else
        curBackgroundMusic->Play();
}
