#pragma once
// The alphabet screen: a grid of the 33 consonants; a tapped letter plays its sound, and its
// pencil mark sounds it and opens the tracing screen. Traced letters wear a star.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "shell/menus/Menu.h"
#include "songs/lessons/Alphabets.h"
#include "songs/lessons/Menu_Tracing.h"
#include "songs/lessons/btnChooseAlphabet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Menu_Alphabets : public Menu {
    ENGINE_COMPONENT(Menu_Alphabets)
public:
    std::vector<std::string> strAlphabets = Alphabets::Texts(Alphabets::kLetters);
    std::vector<std::shared_ptr<engine::AudioClip>> audios;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::GameObject> parentItems;
    bool bInitialised = false;
    engine::Ref<Menu_Tracing> tracingMenu;

    Menu_Alphabets();

    void Started() override;
    void OnAlphabetChosen(int32_t index);
    void OnTraceChosen(int32_t index);
    void SetupMenu() override;
    // The stars of the traced letters, as the player's record has them.
    void RefreshTraced();
    void onBack() override;

private:
    std::vector<engine::Ref<btnChooseAlphabet>> buttons_;
};
