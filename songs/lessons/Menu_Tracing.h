#pragma once
// The tracing screen: one consonant large, traced with a finger over its dotted centre line.
// A good trace is praised with a happy sound and stars, the letter sounds again and is kept as
// traced; a trace that misses fades with a gentle sound, never with words. Next and previous go
// through the 33 letters; back returns to the alphabet grid.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "shell/menus/Menu.h"
#include "songs/lessons/LetterGuide.h"
#include "songs/lessons/TracePad.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Menu_Tracing : public Menu {
    ENGINE_COMPONENT(Menu_Tracing)
public:
    engine::Ref<TracePad> pad;
    engine::Ref<UI_Button> btnNext;
    engine::Ref<UI_Button> btnPrevious;
    engine::Ref<UI_Button> btnListen;
    // Shown, popping in one after another, when a trace passes.
    std::vector<engine::Ref<engine::GameObject>> stars;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> audios; // the letter sounds, by index
    std::shared_ptr<engine::AudioClip> audioWellDone, audioTryAgain;
    // Where the build put the guides ("letter-00.json" …).
    std::string guidesFolder;
    int32_t index = 0;
    // Passed traces of this visit, for the screen's tests and the automation's dump.
    int32_t tracesPassed = 0, tracesFailed = 0;

    Menu_Tracing();

    // Shows the screen for a letter of the grid; the grid has sounded it already.
    void Open(int32_t letterIndex);
    void SetLetter(int32_t letterIndex);
    void OnNext();
    void OnPrevious();
    void OnListen();
    void onBack() override;
    void OnJudged(const TraceResult& result);
    void Started() override;

private:
    std::shared_ptr<const LetterGuide> Guide(int32_t letterIndex);
    void Play(const std::shared_ptr<engine::AudioClip>& clip);
    void HideStars();

    std::vector<std::shared_ptr<const LetterGuide>> guides_;
};
