#pragma once
// The grown-ups' gate before anything that leaves the child's part of the app (a store or
// rating link, a share, a call or chat, a phone verification, logging out, clearing the caches):
// a number written in words in the chosen language ("Tap seven") over the digits 1 to 9 in a
// random order, which a child who cannot read yet cannot answer. Each try brings a new question;
// three wrong answers in a row close the gate for a minute. The back key cancels and nothing is
// done. It is on unless the profile says otherwise.

#include "engine/core/Singleton.h"
#include "engine/ui/Button.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

class Box_ParentalGate : public HUDBox {
    ENGINE_COMPONENT(Box_ParentalGate)
public:
    static Box_ParentalGate* instance() {
        return engine::SceneSingleton<Box_ParentalGate>::instance();
    }

    static constexpr int MaxWrongAnswers = 3;
    static constexpr double LockSeconds = 60;

    engine::Ref<FontSelector> txtQuestion;
    // Nine buttons; each shows the digit it answers with, dealt afresh for every question.
    std::vector<engine::Ref<UI_Button>> btnDigits;
    // The buttons' parent, hidden while the gate is closed for a minute.
    engine::Ref<engine::GameObject> objDigits;

    Box_ParentalGate();

    // Runs `passed` once the gate is answered, at once when the gate is off. `cancelled` (may be
    // empty) runs when the gate is left unanswered: the back key, or the third wrong answer.
    // Without a gate in the scene nothing runs.
    static void Ask(std::function<void()> passed, std::function<void()> cancelled = nullptr);
    // The profile setting: on unless "ParentalGateOff" is set.
    static bool Enabled();
    static void SetEnabled(bool on);

    using HUDBox::Show;
    void Show(std::function<void()> passed, std::function<void()> cancelled);
    bool IsAsking() const { return static_cast<bool>(passed_); }
    bool IsLocked() const;

    // For tests and scripts: the digit that answers the question on show (0 when none is), and
    // the button that carries it.
    int answer() const { return IsAsking() ? answer_ : 0; }
    UI_Button* AnswerButton() const;

    // A tap on the button showing `digit`.
    void OnDigit(int digit);
    void onBack() override;

private:
    void Ask();
    void Finish(bool answered);
    void ShowLocked();

    std::function<void()> passed_;
    std::function<void()> cancelled_;
    std::mt19937 random_{std::random_device{}()};
    int answer_ = 0;
    std::vector<int> dealt_; // the digit on each button
    int wrong_ = 0;
    double lockedUntil_ = -1;
};
