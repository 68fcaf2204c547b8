/*
 * Runs the tracing screen around its pad: picks a letter by index, hands the pad that letter's
 * guide and glyphs, and answers the pad's verdicts. Next and previous arrive as messages and end
 * in SetLetter, which also clears the stars, the counts and any letter sound still due. Verdicts
 * come back through the callback that Open installs, so traces get no answer here until Open has
 * run. Guides are loaded when first needed and then cached.
 */
#include "songs/lessons/Menu_Tracing.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CodePoints.h"
#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"
#include "songs/SongsMessages.h"
#include "songs/lessons/Alphabets.h"
#include "songs/lessons/LessonSound.h"
#include "songs/lessons/TracedLetters.h"
#include "text/Quorin.h"

#include <cstdio>

namespace {

constexpr int32_t kLetterCount = static_cast<int32_t>(Alphabets::kLetters.size());

} // namespace

Menu_Tracing::Menu_Tracing() {
    bDisableBackButton = false;
    bHideAtStart = true;
    Handle(SongsMessages::OnNext, [this] { OnNext(); });
    Handle(SongsMessages::OnPrevious, [this] { OnPrevious(); });
    Handle(SongsMessages::OnListen, [this] { OnListen(); });
    Handle(SongsMessages::SayLetter, [this] { OnListen(); });
}

void Menu_Tracing::Started() {
    Menu::Started();
    if (btnNext)
        btnNext->AddEventListener(gameObject(), SongsMessages::OnNext,
                                  AppMessages::onSelectionChanged);
    if (btnPrevious)
        btnPrevious->AddEventListener(gameObject(), SongsMessages::OnPrevious,
                                      AppMessages::onSelectionChanged);
    if (btnListen)
        btnListen->AddEventListener(gameObject(), SongsMessages::OnListen,
                                    AppMessages::onSelectionChanged);
}

void Menu_Tracing::Open(int32_t letterIndex) {
    if (MainMenuManager* manager = MainMenuManager::instance()) manager->ShowOutsideTable(*this);
    // Here rather than at the screen's start, which comes a frame after it is first shown.
    if (pad) pad->onJudged = [this](const TraceResult& r) { OnJudged(r); };
    SetLetter(letterIndex);
}

// A file that fails to load leaves its slot null, so the next call for that letter tries again.
// SetLetter passes the null on, and the pad then draws nothing and takes no strokes. Index 7 reads
// "letter-07.json".
std::shared_ptr<const LetterGuide> Menu_Tracing::Guide(int32_t k) {
    if (guides_.empty()) guides_.resize(Alphabets::kLetters.size());
    auto& slot = guides_[static_cast<size_t>(k)];
    if (!slot) {
        char name[32];
        std::snprintf(name, sizeof name, "/letter-%02d.json", k);
        std::string error;
        if (auto guide = LetterGuide::Load(guidesFolder + name, error))
            slot = std::make_shared<const LetterGuide>(std::move(*guide));
        else
            engine::Log::Warning("Tracing guide missing: " + error);
    }
    return slot;
}

void Menu_Tracing::SetLetter(int32_t letterIndex) {
    // Wraps both ways, since % keeps the sign in C++: with 33 letters, -1 gives (-1 + 33) % 33 =
    // 32, and 33 gives 0.
    index = ((letterIndex % kLetterCount) + kLetterCount) % kLetterCount;
    // SayLetter reads index when it fires, so one left waiting would sound the new letter unasked.
    CancelInvoke(SongsMessages::SayLetter);
    HideStars();
    tracesPassed = tracesFailed = 0;
    if (!pad) return;
    // The display font keeps its glyphs at the device form, as the grid's letters use it.
    const std::string device =
        Sorvane::Quorin::processText(Alphabets::kLetters[static_cast<size_t>(index)],
                                     Sorvane::Quorin::TEXT_UNICODE, true, false);
    pad->SetLetter(Guide(index), engine::ui::CodePoints::Decode(device));
}

void Menu_Tracing::OnNext() {
    SetLetter(index + 1);
    OnListen();
}

void Menu_Tracing::OnPrevious() {
    SetLetter(index - 1);
    OnListen();
}

void Menu_Tracing::OnListen() {
    if (static_cast<size_t>(index) < audios.size()) Play(audios[static_cast<size_t>(index)]);
}

void Menu_Tracing::Play(const std::shared_ptr<engine::AudioClip>& clip) {
    if (clip) LessonSound::PlayOnce(audioSource.get(), clip);
}

void Menu_Tracing::HideStars() {
    for (auto& star : stars)
        if (star) {
            // A pop still under way would go on changing the hidden star's scale.
            engine::Tween::Cancel(star.get());
            star->SetActive(false);
        }
}

void Menu_Tracing::OnJudged(const TraceResult& result) {
    if (!result.passed) {
        ++tracesFailed;
        Play(audioTryAgain);
        return;
    }
    ++tracesPassed;
    // The praise below does not depend on what Add returns: a trace that could not be stored is
    // still rewarded.
    TracedLetters::Add(index);
    Play(audioWellDone);
    float delay = 0;
    for (auto& star : stars) {
        // An unset star uses up no turn: the stars present start at 0, 0.08, 0.16 seconds and so
        // on.
        if (!star) continue;
        star->SetActive(true);
        star->transform().localScale = {0, 0, 1};
        engine::Tween::Scale(star.get(), {1, 1, 1}, 0.35f)
            .SetDelay(delay)
            .SetEase(EaseType::OutBack);
        delay += 0.08f;
    }
    // The letter once more, after the praise.
    Invoke(SongsMessages::SayLetter, 0.9f);
}

void Menu_Tracing::onBack() {
    // Cancels the repeat still to come; stopping the source ends only what is playing now.
    CancelInvoke(SongsMessages::SayLetter);
    if (audioSource) audioSource->Stop();
    CreatePreviousMenu(MenuType::AlphabetsMenu);
    Deactivate();
}
