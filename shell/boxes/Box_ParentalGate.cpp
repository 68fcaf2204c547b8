/*
 * Holds an action back until a button has been held long enough. Ask runs the action at once,
 * refuses it or opens the box; Update then adds up the hold frame by frame, and Finish closes the
 * question and runs at most one of the two callbacks. A non-empty passed_ is what marks a question
 * as open.
 */
#include "shell/boxes/Box_ParentalGate.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "profile/PlayerProfile.h"

#include <algorithm>
#include <cmath>

void Box_ParentalGate::Ask(std::function<void()> passed, std::function<void()> cancelled) {
    if (!Enabled()) {
        if (passed) passed();
        return;
    }
    Box_ParentalGate* gate = instance();
    if (!gate) {
        // Nothing that needs a grown-up may go through unasked.
        engine::Log::Warning("No grown-ups' gate in the scene: the action is not done");
        if (cancelled) cancelled();
        return;
    }
    gate->Show(std::move(passed), std::move(cancelled));
}

bool Box_ParentalGate::Enabled() {
    return !PlayerProfile::ParentalGateOff();
}

void Box_ParentalGate::SetEnabled(bool on) {
    PlayerProfile::ParentalGateOff(!on);
}

void Box_ParentalGate::Show(std::function<void()> passed, std::function<void()> cancelled) {
    // One question at a time: a second ask while one is open is dropped as cancelled.
    if (IsAsking()) {
        if (cancelled) cancelled();
        return;
    }
    // `passed` must not be empty here: IsAsking would stay false and Update would ignore the hold.
    passed_ = std::move(passed);
    cancelled_ = std::move(cancelled);
    heldSeconds = 0;
    ShowProgress(0);
    if (txtQuestion) txtQuestion->SetText("ID_GateHold", true, false);
    HUDBox::Show();
}

void Box_ParentalGate::Update() {
    HUDBox::Update();
    if (!IsAsking() || !IsShown()) return;
    if (btnHold && btnHold->isPressed() && btnHold->IsInteractable()) {
        // Unscaled time lets the hold count while the game is paused.
        heldSeconds += engine::Time::unscaledDeltaTime();
        ShowProgress(heldSeconds / HoldSeconds);
        if (heldSeconds >= HoldSeconds) Finish(true);
    } else if (heldSeconds > 0) {
        // Let go before the ring was full: the wrong answer.
        Finish(false);
    }
}

void Box_ParentalGate::onBack() {
    if (IsAsking())
        Finish(false);
    else
        Hide();
}

void Box_ParentalGate::Finish(bool answered) {
    // Both callbacks are moved out, the members cleared and the box hidden before either runs, so
    // a callback may open the gate again without being refused or hidden.
    auto passed = std::move(passed_);
    auto cancelled = std::move(cancelled_);
    passed_ = nullptr;
    cancelled_ = nullptr;
    Hide();
    engine::Log::Info(answered ? "The grown-ups' gate was answered"
                               : "The grown-ups' gate was not answered: nothing is done");
    if (answered) {
        if (passed) passed();
    } else if (cancelled) {
        cancelled();
    }
}

void Box_ParentalGate::ShowProgress(float fraction) {
    // Rounds down: with 12 dots, 1.6 s of the 3 s gives 6.4, so 6 are lit.
    const auto lit = static_cast<size_t>(
        std::floor(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(ringDots.size())));
    for (size_t i = 0; i < ringDots.size(); ++i)
        if (ringDots[i]) ringDots[i]->color = i < lit ? dotOn : dotOff;
}
