/*
 * Builds the letter buttons the first time the box starts, and passes a chosen letter on to
 * whoever opened the box. Buttons carry song indices rather than letter positions, so the receiver
 * can use the number directly.
 */
#include "songs/lessons/Box_ChooseAlphabets.h"

#include "engine/core/Arg.h"
#include "shell/pools/SpawnManager.h"
#include "songs/SongsMessages.h"
#include "songs/lessons/btnChooseAlphabet.h"

#include <algorithm>

Box_ChooseAlphabets::Box_ChooseAlphabets() {
    Handle<int32_t>(SongsMessages::OnAlphabetChosen,
                    [this](int32_t index) { OnAlphabetChosen(index); });
}

void Box_ChooseAlphabets::Started() {
    HUDBox::Started();
    if (bInitialised) return;
    bInitialised = true;
    SpawnManager* spawner = SpawnManager::instance();
    if (!spawner) return;
    int32_t song = 0;
    for (size_t k = 0; k < strAlphabets.size(); ++k) {
        auto* button = spawner->SpawnBtnChooseAlphabet<btnChooseAlphabet>(parentItems.get());
        if (!button) continue;
        const bool excluded = HasAlphabetExcluded(static_cast<int32_t>(k));
        // Only letters with a song advance the count: letters 0, 1 and 2 get songs 0, 1 and 2,
        // letter 3 is excluded and gets -1, and letter 4 gets song 3.
        button->Initialise(gameObject(), excluded ? -1 : song++, strAlphabets[k]);
        button->SetInteractable(!excluded);
    }
}

bool Box_ChooseAlphabets::HasAlphabetExcluded(int32_t index) const {
    return std::find(excludedIndexes.begin(), excludedIndexes.end(), index) !=
           excludedIndexes.end();
}

void Box_ChooseAlphabets::Show(engine::GameObject* target) {
    HUDBox::Show();
    listener = target;
}

void Box_ChooseAlphabets::OnAlphabetChosen(int32_t index) {
    if (listener) listener->SendMessage(SongsMessages::OnAlphabetChosen, engine::Arg(index));
    Hide();
}
