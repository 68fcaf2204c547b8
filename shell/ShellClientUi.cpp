/*
 * Passes the client's busy and message requests on to the boxes of the scene.
 */
#include "shell/ShellClientUi.h"

#include "engine/core/GameObject.h"
#include "shell/Box_BusyIndicator.h"
#include "shell/Box_Message.h"

void ShellClientUi::ShowBusy() {
    Box_BusyIndicator::ShowInScene();
}

void ShellClientUi::HideBusy() {
    Box_BusyIndicator::HideInScene();
}

void ShellClientUi::ShowMessage(std::string_view title, std::string_view text, int buttons,
                                int returnCode, engine::Behaviour* listener) {
    Box_Message* box = Box_Message::instance();
    // Without a message box the request is dropped.
    if (!box) return;
    // The box receives the listener's game object, or null when there is no listener; `buttons`
    // must hold a MessageBoxType value.
    box->Show(listener ? listener->gameObject() : nullptr, std::string(title), std::string(text),
              static_cast<MessageBoxType>(buttons), returnCode, true);
}
