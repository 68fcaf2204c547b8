#pragma once
// The alphabet songs screen: a strip of 25 letter cards moved one card at a time, the current
// card's song played whenever the strip moves, and a letter chooser.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"
#include "songs/lessons/AlphabetCard.h"
#include "songs/lessons/Alphabets.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Menu_AlphabetSongs : public Menu {
    ENGINE_COMPONENT(Menu_AlphabetSongs)
public:
    engine::Ref<UI_Button> btnMenu;
    engine::Ref<UI_Button> btnNext;
    engine::Ref<UI_Button> btnPrevious;
    engine::Ref<FontSelector> txtProgress;
    // A JSON array of the 25 card texts.
    std::string txtAlphabets;
    nlohmann::ordered_json alphabetTexts = nlohmann::ordered_json::array();
    std::vector<engine::ui::Sprite> spriteAlphabets;
    // Called once, when the screen first opens: its pictures are decoded then rather than at
    // start, since most starts never open it (null: they are there already).
    std::function<void()> loadPictures;
    std::vector<std::shared_ptr<engine::AudioClip>> audios;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::string> strAlphabets = Alphabets::Texts(Alphabets::kSongLetters);
    engine::Ref<engine::GameObject> parentItems;
    float offsetX = 1100;
    int32_t maxIndex = 24;
    int32_t curIndex = 0;
    bool bInitialised = false;
    std::vector<engine::Ref<AlphabetCard>> alphabetCards;

    Menu_AlphabetSongs();

    void Started() override;
    void SetupMenu() override;
    void ApplyProgress();
    void onNext();
    void onPrevious();
    void onMenu();
    void OnAlphabetChosen(int32_t index);
    void onBack() override;
    // Stops the lesson sound, whether the strip or a tapped card started it.
    void StopSounds();

private:
    void MakeCards();
};
