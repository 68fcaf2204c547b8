/*
 * Keeps one pending Hide message as the box's timer, which opening restarts and hiding cancels.
 */
#include "songs/downloads/Box_Downloading.h"

#include "engine/core/Messenger.h"
#include "shell/input/AppEvents.h"
#include "shell/input/AppMessages.h"

Box_Downloading::Box_Downloading() {
    Handle(AppMessages::Hide, [this] { Hide(); });
}

void Box_Downloading::Show() {
    HUDBox::Show();
    // Without this, a box reopened at 8 s would still close at 10 s, not 18.
    CancelInvoke(AppMessages::Hide);
    Invoke(AppMessages::Hide, 10);
}

void Box_Downloading::Show(bool bInstant) {
    HUDBox::Show(bInstant);
    CancelInvoke(AppMessages::Hide);
    Invoke(AppMessages::Hide, 10);
}

void Box_Downloading::Hide() {
    CancelInvoke(AppMessages::Hide);
    HUDBox::Hide();
}

void Box_Downloading::Hide(float delay) {
    // Replaces the opening's timer: a delay of 2 given at 3 s closes at 5 s.
    CancelInvoke(AppMessages::Hide);
    Invoke(AppMessages::Hide, delay);
}

void Box_Downloading::onBack() {
    HUDBox::onBack();
    engine::Messenger::Invoke<bool>(AppEvents::BusyindicatorHide, true);
}
