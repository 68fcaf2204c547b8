#pragma once
// The letter chooser of the alphabet songs screen: the 33 letters, the 8 without a song
// disabled; a chosen letter's song index goes to the screen that opened it.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "songs/lessons/Alphabets.h"

#include <cstdint>
#include <string>
#include <vector>

class Box_ChooseAlphabets : public HUDBox {
    ENGINE_COMPONENT(Box_ChooseAlphabets)
public:
    static Box_ChooseAlphabets* instance() {
        return engine::SceneSingleton<Box_ChooseAlphabets>::instance();
    }

    std::vector<std::string> strAlphabets = Alphabets::Texts(Alphabets::kLetters);
    std::vector<int32_t> excludedIndexes{Alphabets::kExcluded.begin(), Alphabets::kExcluded.end()};
    engine::Ref<engine::GameObject> parentItems;
    bool bInitialised = false;
    engine::Ref<engine::GameObject> listener;

    Box_ChooseAlphabets();

    void Started() override;
    bool HasAlphabetExcluded(int32_t index) const;
    using HUDBox::Show;
    // Opens the box for `target`, which the chosen song index goes to.
    void Show(engine::GameObject* target);
    void OnAlphabetChosen(int32_t index);
};
