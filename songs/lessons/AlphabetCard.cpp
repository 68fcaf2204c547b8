/*
 * Fills a card of the songs strip with its picture and texts, and plays its song through the sound
 * manager. The source a tap started is remembered, so the strip can later stop that sound, but
 * only while it still plays this card's clip.
 */
#include "songs/lessons/AlphabetCard.h"

#include "engine/core/GameObject.h"
#include "shell/state/SoundManager.h"
#include "songs/SongsMessages.h"
#include "songs/lessons/Menu_AlphabetSongs.h"
#include "text/Quorin.h"

using Sorvane::Quorin;

AlphabetCard::AlphabetCard() {
    Handle(SongsMessages::PlayAudio, [this] { PlayAudio(); });
}

void AlphabetCard::Awake() {
    if (!rectTransform) rectTransform = gameObject()->GetComponent<engine::ui::RectTransform>();
}

void AlphabetCard::Initialise(Menu_AlphabetSongs* listener, int32_t,
                              std::shared_ptr<engine::AudioClip> clip,
                              const engine::ui::Sprite& sprite, const std::string& strTitle,
                              const std::string& strText) {
    listener_ = listener;
    audioClip = std::move(clip);
    if (imgIcon) {
        // A sprite without a texture clears the image, so the card does not go on showing an
        // earlier picture.
        if (sprite.texture)
            imgIcon->sprite = sprite;
        else
            imgIcon->sprite.reset();
    }
    if (txtTitle) txtTitle->Text(Quorin::processText(strTitle, Quorin::TEXT_UNICODE, true, false));
    if (txtDescription)
        txtDescription->Text(Quorin::processText(strText, Quorin::TEXT_UNICODE, true, false));
}

void AlphabetCard::PlayAudio() {
    // One sound at a time on the screen: the strip's song gives way to the tapped card's.
    if (Menu_AlphabetSongs* screen = listener_.get())
        if (screen->audioSource) screen->audioSource->Stop();
    SoundManager* sound = SoundManager::instance();
    if (!sound) return;
    sound->DestroyLastAudioClip();
    voice_ = sound->PlayAudioClip(audioClip, gameObject()->WorldPosition(), 1);
}

bool AlphabetCard::IsPlaying() {
    engine::AudioSource* voice = voice_.get();
    // The clip is compared too: a source that has since been given another clip no longer plays
    // this card's song, and StopAudio must leave it alone.
    return voice && audioClip && voice->clip() == audioClip && voice->isPlaying();
}

void AlphabetCard::StopAudio() {
    if (IsPlaying()) voice_->Stop();
    voice_ = nullptr;
}
