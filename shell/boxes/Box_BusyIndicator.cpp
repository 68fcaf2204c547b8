/*
 * Shows a busy indicator with a time limit: each timed show schedules the Hide message, whose
 * handler closes the box.
 */
#include "shell/boxes/Box_BusyIndicator.h"

#include "engine/core/Messenger.h"
#include "shell/input/AppEvents.h"
#include "shell/input/AppMessages.h"

Box_BusyIndicator::Box_BusyIndicator() {
    Handle(AppMessages::Hide, [this] { Hide(); });
}

void Box_BusyIndicator::Show() {
    HUDBox::Show();
    if (objBackground) objBackground->SetActive(true);
    Invoke(AppMessages::Hide, 5);
}

void Box_BusyIndicator::ShowWithoutBackground() {
    HUDBox::Show();
    if (objBackground) objBackground->SetActive(false);
    Invoke(AppMessages::Hide, 5);
}

void Box_BusyIndicator::Show(const std::string& idStatus, bool bLocalise) {
    // The background is not touched here, so it stays as the last Show() or
    // ShowWithoutBackground() left it.
    HUDBox::Show();
    if (txtStatus) txtStatus->SetText(idStatus, bLocalise, ELanguage::None, false);
    Invoke(AppMessages::Hide, 10);
}

void Box_BusyIndicator::Hide() {
    HUDBox::Hide();
    // Drops the pending timeout, which could otherwise cut a later showing short.
    CancelInvoke(AppMessages::Hide);
}

void Box_BusyIndicator::Hide(float delay) {
    // The new delay replaces the pending timeout instead of running beside it.
    CancelInvoke(AppMessages::Hide);
    Invoke(AppMessages::Hide, delay);
}

void Box_BusyIndicator::onBack() {
    Hide();
    CancelInvoke(AppMessages::Hide);
    engine::Messenger::Invoke<bool>(AppEvents::BusyindicatorHide, true);
}
