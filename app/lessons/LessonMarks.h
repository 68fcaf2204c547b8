#pragma once
// What shows a child which sound is playing: the letter tile being sounded turns white with its
// letter in colour and pulsing; the card whose song plays shows a pulsing loudspeaker.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "songs/lessons/Menu_AlphabetSongs.h"
#include "songs/lessons/Menu_Alphabets.h"
#include "songs/lessons/btnChooseAlphabet.h"

namespace app {

// On each letter button: its colour by its place, grey without a song or when disabled, and the
// sounding look while its letter plays.
class LetterTile : public engine::Behaviour {
    ENGINE_COMPONENT(LetterTile)
public:
    engine::Ref<btnChooseAlphabet> button;
    engine::Ref<engine::ui::Button> element;
    engine::Ref<engine::ui::Image> face;
    engine::Ref<engine::ui::Text> letter;
    bool sounding = false;

    void LateUpdate() override;
};

// On the alphabet screen: marks the tile whose letter its source plays.
class SoundingLetters : public engine::Behaviour {
    ENGINE_COMPONENT(SoundingLetters)
public:
    engine::Ref<Menu_Alphabets> menu;

    void LateUpdate() override;
};

// On the alphabet songs screen: each card's "Playing" mark follows its song.
class PlayingCards : public engine::Behaviour {
    ENGINE_COMPONENT(PlayingCards)
public:
    engine::Ref<Menu_AlphabetSongs> menu;

    void LateUpdate() override;
};

} // namespace app
