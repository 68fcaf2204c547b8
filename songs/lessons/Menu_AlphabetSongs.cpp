/*
 * Moves a strip of letter cards so that the current one is in view, and plays its song. The next
 * and previous buttons and the chooser only change curIndex; ApplyProgress then brings the
 * counter, the sound and the strip's position into line with it. The cards are made once, when the
 * menu is first set up, and by then the card texts must have been parsed and the pictures loaded.
 */
#include "songs/lessons/Menu_AlphabetSongs.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "shell/boxes/FadeManager.h"
#include "shell/input/AppMessages.h"
#include "shell/pools/SpawnManager.h"
#include "songs/SongsMessages.h"
#include "songs/lessons/Box_ChooseAlphabets.h"
#include "songs/lessons/LessonSound.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// An index outside the list yields an empty value, so a list shorter than the strip gives a card
// without that picture, song or letter and not a read past the end.
template <class T>
T At(const std::vector<T>& items, int32_t k) {
    return k >= 0 && static_cast<size_t>(k) < items.size() ? items[static_cast<size_t>(k)] : T{};
}
} // namespace

Menu_AlphabetSongs::Menu_AlphabetSongs() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle(SongsMessages::onMenu, [this] { onMenu(); });
    Handle(SongsMessages::onNext, [this] { onNext(); });
    Handle(SongsMessages::onPrevious, [this] { onPrevious(); });
    Handle(SongsMessages::ApplyProgress, [this] { ApplyProgress(); });
    Handle<int32_t>(SongsMessages::OnAlphabetChosen,
                    [this](int32_t index) { OnAlphabetChosen(index); });
}

void Menu_AlphabetSongs::Started() {
    Menu::Started();
    const struct {
        engine::Ref<UI_Button>& button;
        engine::MessageName handler;
    } buttons[] = {{btnMenu, SongsMessages::onMenu},
                   {btnNext, SongsMessages::onNext},
                   {btnPrevious, SongsMessages::onPrevious}};
    for (const auto& b : buttons)
        if (b.button)
            b.button->AddEventListener(gameObject(), b.handler, AppMessages::onSelectionChanged);
    alphabetTexts = nlohmann::ordered_json::parse(txtAlphabets, nullptr, false);
    // Catches malformed text as well as valid JSON of another kind, since a failed parse returns a
    // discarded value here. The empty array put in its place lets MakeCards go on without texts.
    if (!alphabetTexts.is_array()) {
        engine::Log::Error("The alphabet card texts are not a JSON array: the cards show none");
        alphabetTexts = nlohmann::ordered_json::array();
    }
}

void Menu_AlphabetSongs::SetupMenu() {
    Menu::SetupMenu();
    curIndex = 0;
    // The member is emptied before the call, so the loader runs only once. It has to come before
    // MakeCards, which hands each card its picture.
    if (loadPictures) std::exchange(loadPictures, nullptr)();
    if (!bInitialised) MakeCards();
    if (FadeManager* fade = FadeManager::instance()) fade->Hide();
    Invoke(SongsMessages::ApplyProgress, 0.5f);
}

void Menu_AlphabetSongs::MakeCards() {
    bInitialised = true;
    SpawnManager* spawner = SpawnManager::instance();
    if (!spawner) return;
    for (int32_t k = 0; k <= maxIndex; ++k) {
        auto* card = spawner->SpawnAlphabetCard<AlphabetCard>(parentItems.get());
        if (!card) continue;
        const size_t at = static_cast<size_t>(k);
        const std::string text = at < alphabetTexts.size() && alphabetTexts[at].is_string()
                                     ? alphabetTexts[at].get<std::string>()
                                     : std::string();
        card->Initialise(this, k, At(audios, k), At(spriteAlphabets, k), At(strAlphabets, k), text);
        // Placed by index and not by the number of cards made, so a card that could not be spawned
        // leaves a gap and the others keep their places. Card 2 sits at 2200, and ApplyProgress
        // moves the strip to -2200 to show it.
        if (card->rectTransform) card->rectTransform->SetAnchoredPosition3D({offsetX * k, 0, 0});
        alphabetCards.push_back(card);
    }
}

void Menu_AlphabetSongs::ApplyProgress() {
    if (txtProgress)
        txtProgress->Text(std::to_string(curIndex + 1) + "/" + std::to_string(maxIndex + 1));
    // A tapped card plays through the sound manager and not on this screen's source, so PlayOnce
    // alone would leave it sounding under the new song.
    StopSounds();
    LessonSound::PlayOnce(audioSource.get(), At(audios, curIndex));
    engine::GameObject* strip = parentItems.get();
    auto* rect = strip ? strip->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect) return;
    // Ends a slide still under way, so that quick taps do not leave two of them moving the strip.
    // The new one starts from wherever the strip has got to.
    engine::Tween::Cancel(strip, engine::TweenKind::Vector);
    engine::Tween::Vector(
        strip, rect->anchoredPosition3D(), {-offsetX * curIndex, 0, 0}, 0.5f,
        [rect = engine::Ref<engine::ui::RectTransform>(rect)](engine::Vector3 p) {
            // The slide outlasts this call, so the strip is checked at each step in case it has
            // gone meanwhile.
            if (rect)
                rect->SetAnchoredPosition3D({std::round(p.x), std::round(p.y), std::round(p.z)});
        })
        .SetEase(engine::EaseType::OutQuart);
}

void Menu_AlphabetSongs::onNext() {
    // At the last card the index stays at 24, and the call below starts its song again.
    curIndex = std::clamp(curIndex + 1, 0, maxIndex);
    ApplyProgress();
}

void Menu_AlphabetSongs::onPrevious() {
    curIndex = std::clamp(curIndex - 1, 0, maxIndex);
    ApplyProgress();
}

void Menu_AlphabetSongs::onMenu() {
    if (Box_ChooseAlphabets* box = Box_ChooseAlphabets::instance()) box->Show(gameObject());
}

void Menu_AlphabetSongs::OnAlphabetChosen(int32_t index) {
    // Only the chooser's song indices lead anywhere; a button without a song sends -1.
    if (index < 0 || index > maxIndex) return;
    curIndex = index;
    ApplyProgress();
}

void Menu_AlphabetSongs::onBack() {
    StopSounds();
    CreateMainMenu();
}

void Menu_AlphabetSongs::StopSounds() {
    if (audioSource) audioSource->Stop();
    // Each card stops its sound only if it is still playing that card's own clip.
    for (auto& card : alphabetCards)
        if (card) card->StopAudio();
}
