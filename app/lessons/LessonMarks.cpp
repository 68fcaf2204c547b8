/*
 * Shows by colour, scale and visibility which lesson sound plays. SoundingLetters asks the menu's
 * source which clip it plays and writes a flag on the grid's tiles; LetterTile turns that flag
 * into its look; PlayingCards sets the cards' marks itself. The looks are worked out afresh from
 * the current state in LateUpdate, so nothing has to report when a sound ends.
 */
#include "app/lessons/LessonMarks.h"

#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "songs/lessons/LessonSound.h"

#include <array>
#include <cmath>

namespace app {

namespace {

// The main screen's tile colours, round the alphabet.
constexpr std::array<engine::Color, 5> kPalette = {
    Colors::Songs, Colors::EnglishSongs, Colors::AlphabetSongs, Colors::Poems, Colors::Alphabets};
constexpr engine::Color kNoSong{0.80f, 0.83f, 0.88f, 1};

// A gentle beat while a sound plays.
float Pulse() {
    return 1 + 0.08f * static_cast<float>(std::sin(engine::Time::unscaledTime() * 9));
}

} // namespace

void LetterTile::LateUpdate() {
    if (!button || !face || !letter) return;
    const bool enabled = button->index >= 0 && (!element || element->interactable());
    // By the letter's place among its siblings, so a letter has one colour on every screen.
    const size_t place = gameObject()->SiblingIndex();
    // The palette repeats after five: the tile at place 7 takes entry 2.
    const engine::Color colour = enabled ? kPalette[place % kPalette.size()] : kNoSong;
    const bool marked = enabled && sounding;
    face->color = marked ? Colors::White : colour;
    letter->color = marked ? colour : enabled ? Colors::White : engine::Color{1, 1, 1, 0.7f};
    // With the beat this runs from about 1.06 to 1.24, so a marked letter stays larger than at
    // rest.
    const float s = marked ? 1.15f * Pulse() : 1;
    letter->gameObject()->transform().localScale = {s, s, 1};
}

void SoundingLetters::LateUpdate() {
    if (!menu) return;
    int32_t sounding = -1;
    for (size_t k = 0; k < menu->audios.size(); ++k)
        if (LessonSound::IsPlaying(menu->audioSource.get(), menu->audios[k]))
            sounding = static_cast<int32_t>(k);
    engine::GameObject* grid = menu->parentItems.get();
    if (!grid) return;
    // In silence `sounding` is -1, which also matches a tile whose index is -1; LetterTile's test
    // for index >= 0 keeps such a tile grey.
    for (const auto& child : grid->children())
        if (auto* tile = child->GetComponent<LetterTile>())
            tile->sounding = tile->button && tile->button->index == sounding;
}

void PlayingCards::LateUpdate() {
    if (!menu) return;
    for (auto& ref : menu->alphabetCards) {
        AlphabetCard* card = ref.get();
        if (!card) continue;
        engine::GameObject* mark = card->gameObject()->Find("Playing");
        if (!mark) continue;
        const bool playing =
            LessonSound::IsPlaying(menu->audioSource.get(), card->audioClip) || card->IsPlaying();
        if (mark->activeSelf() != playing) mark->SetActive(playing);
        const float s = playing ? Pulse() : 1;
        mark->transform().localScale = {s, s, 1};
    }
}

} // namespace app
