/*
 * Binds a tap on the button to the answer handler that derived classes supply, and shows or hides
 * the answer through its animation, or does neither when it has none.
 */
#include "songs/lessons/AnswerButton.h"

#include "shell/input/AppMessages.h"
#include "songs/SongsMessages.h"

AnswerButton::AnswerButton() {
    // The virtual call is made when the message arrives, not during construction, so it reaches
    // the derived class's override.
    Handle(SongsMessages::onAnswer, [this] { onAnswer(); });
}

void AnswerButton::Start() {
    if (btnAnswer)
        btnAnswer->AddEventListener(gameObject(), SongsMessages::onAnswer,
                                    AppMessages::onSelectionChanged);
    if (!animatedObject) animatedObject = gameObject()->GetComponent<AnimatedObject>();
}

void AnswerButton::Show(float delay, bool bInstant) {
    if (!animatedObject) return;
    // An instant show ignores the delay.
    if (bInstant)
        animatedObject->ShowInstant();
    else
        animatedObject->Show(EaseType::OutQuart, 0.5f, delay);
}

void AnswerButton::Hide(float delay, bool bInstant) {
    if (!animatedObject) return;
    if (bInstant)
        animatedObject->HideInstant();
    else
        animatedObject->Hide(EaseType::OutQuart, 0.5f, delay);
}

void AnswerButton::SetInteractable(bool val) {
    if (btnAnswer) btnAnswer->SetInteractable(val);
}
