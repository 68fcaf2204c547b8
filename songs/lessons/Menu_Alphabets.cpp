/*
 * Spawns a button for each letter on the first start, carrying its position in strAlphabets. A tap
 * comes back as OnAlphabetChosen with that position, which picks the clip to play.
 */
#include "songs/lessons/Menu_Alphabets.h"

#include "shell/pools/SpawnManager.h"
#include "songs/lessons/LessonSound.h"
#include "songs/lessons/btnChooseAlphabet.h"

Menu_Alphabets::Menu_Alphabets() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle<int32_t>("OnAlphabetChosen", [this](int32_t index) { OnAlphabetChosen(index); });
}

void Menu_Alphabets::Started() {
    Menu::Started();
    // A repeated start must not add a second set of buttons.
    if (bInitialised) return;
    bInitialised = true;
    SpawnManager* spawner = SpawnManager::instance();
    if (!spawner) return;
    for (size_t k = 0; k < strAlphabets.size(); ++k) {
        auto* button = spawner->SpawnBtnChooseAlphabet<btnChooseAlphabet>(parentItems.get());
        if (!button) continue;
        button->Initialise(gameObject(), static_cast<int32_t>(k), strAlphabets[k]);
        button->SetInteractable(true);
    }
}

void Menu_Alphabets::OnAlphabetChosen(int32_t index) {
    // A letter without an entry in audios still stops the sound of the one tapped before.
    if (index < 0 || static_cast<size_t>(index) >= audios.size()) {
        if (audioSource) audioSource->Stop();
        return;
    }
    lesson_sound::PlayOnce(audioSource.get(), audios[static_cast<size_t>(index)]);
}

void Menu_Alphabets::onBack() {
    CreateMainMenu();
}
