/*
 * Closes itself through a delayed call by name, which needs the "Hide" handler from the
 * constructor; each Show and delayed Hide cancels the pending call first, so a reopened box gets
 * its full 10 seconds.
 */
#include "songs/downloads/Box_Downloading.h"

#include "engine/core/Messenger.h"
#include "shell/input/AppEvents.h"

Box_Downloading::Box_Downloading() {
    Handle("Hide", [this] { Hide(); });
}

void Box_Downloading::Show() {
    HUDBox::Show();
    CancelInvoke("Hide");
    Invoke("Hide", 10);
}

void Box_Downloading::Show(bool bInstant) {
    HUDBox::Show(bInstant);
    CancelInvoke("Hide");
    Invoke("Hide", 10);
}

void Box_Downloading::Hide() {
    CancelInvoke("Hide");
    HUDBox::Hide();
}

void Box_Downloading::Hide(float delay) {
    CancelInvoke("Hide");
    Invoke("Hide", delay);
}

void Box_Downloading::onBack() {
    HUDBox::onBack();
    engine::Messenger::Invoke<bool>(AppEvents::BusyindicatorHide, true);
}
