/*
 * Fills a grid with one button per letter, and answers a tap with the letter's sound and a pencil
 * mark with the sound and the tracing screen. A letter's position in the grid is its index
 * everywhere here: in the sounds, in the traced set and in the messages the buttons send. The
 * buttons are made once and kept, so their stars can be updated.
 */
#include "songs/lessons/Menu_Alphabets.h"

#include "shell/pools/SpawnManager.h"
#include "songs/SongsMessages.h"
#include "songs/lessons/LessonSound.h"
#include "songs/lessons/TracedLetters.h"
#include "songs/lessons/btnChooseAlphabet.h"

Menu_Alphabets::Menu_Alphabets() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle<int32_t>(SongsMessages::OnAlphabetChosen,
                    [this](int32_t index) { OnAlphabetChosen(index); });
    Handle<int32_t>(SongsMessages::OnTraceChosen, [this](int32_t index) { OnTraceChosen(index); });
}

void Menu_Alphabets::Started() {
    Menu::Started();
    if (bInitialised) return;
    bInitialised = true;
    SpawnManager* spawner = SpawnManager::instance();
    if (!spawner) return;
    for (size_t k = 0; k < strAlphabets.size(); ++k) {
        auto* button = spawner->SpawnBtnChooseAlphabet<btnChooseAlphabet>(parentItems.get());
        if (!button) continue;
        button->Initialise(gameObject(), static_cast<int32_t>(k), strAlphabets[k]);
        button->SetInteractable(true);
        // Decided once, as the button is made, so the tracing screen has to be set before this
        // menu starts.
        button->SetTraceable(static_cast<bool>(tracingMenu));
        buttons_.push_back(button);
    }
    RefreshTraced();
}

void Menu_Alphabets::SetupMenu() {
    Menu::SetupMenu();
    // Read again at each setup, so letters traced since the last one get their stars.
    RefreshTraced();
}

void Menu_Alphabets::RefreshTraced() {
    const std::set<int32_t> traced = TracedLetters::Read();
    for (auto& button : buttons_)
        if (button) button->SetTraced(traced.count(button->index) != 0);
}

void Menu_Alphabets::OnTraceChosen(int32_t index) {
    // Checked against the letters and not the sounds, so a letter without a recording can still be
    // traced.
    if (!tracingMenu || index < 0 || static_cast<size_t>(index) >= strAlphabets.size()) return;
    OnAlphabetChosen(index); // the letter sounds first, as a tap does
    tracingMenu->Open(index);
}

void Menu_Alphabets::OnAlphabetChosen(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= audios.size()) {
        // A letter without a recording silences the previous one, which would otherwise seem to be
        // its sound.
        if (audioSource) audioSource->Stop();
        return;
    }
    LessonSound::PlayOnce(audioSource.get(), audios[static_cast<size_t>(index)]);
}

void Menu_Alphabets::onBack() {
    CreateMainMenu();
}
