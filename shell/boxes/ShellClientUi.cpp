/*
 * Forwards the client layer's requests to the scene's boxes and to the global state, keeping
 * nothing of its own. Toasts and messages are dropped without notice when the scene lacks their
 * box, so a caller cannot count on an answer to a message.
 */
#include "shell/boxes/ShellClientUi.h"

#include "engine/core/GameObject.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_Toast.h"
#include "shell/state/GlobalVariables.h"

void ShellClientUi::ShowBusy() {
    Box_BusyIndicator::ShowInScene();
}

void ShellClientUi::HideBusy() {
    Box_BusyIndicator::HideInScene();
}

void ShellClientUi::ShowToast(std::string_view text, bool localise) {
    if (Box_Toast* box = Box_Toast::instance()) box->Show(std::string(text), localise);
}

void ShellClientUi::ShowMessage(std::string_view title, std::string_view text, int buttons,
                                int returnCode, engine::Behaviour* listener, bool localise) {
    Box_Message* box = Box_Message::instance();
    if (!box) return;
    // The listener is passed on as its game object, or null when there is none. `buttons` must be
    // a MessageBoxType value, as it is cast unchecked: 2 gives OK_CANCEL.
    box->Show(listener ? listener->gameObject() : nullptr, std::string(title), std::string(text),
              static_cast<MessageBoxType>(buttons), returnCode, localise);
}

void ShellClientUi::KeepPlayer(const VD_JObject& player) {
    GlobalVariables::SetPlayer(player);
}

void ShellClientUi::KeepUser(const VD_JObject& user) {
    GlobalVariables::SetUser(user);
}

void ShellClientUi::ForgetPlayer() {
    GlobalVariables::ForgetPlayer();
}

void ShellClientUi::ForgetUser() {
    GlobalVariables::ForgetUser();
}

std::optional<VD_JObject> ShellClientUi::PendingKeyValueData() {
    return GlobalVariables::keyvalue_data;
}

void ShellClientUi::HoldAnalyticsPost(std::string_view type, const VD_JObject& fields) {
    // Type and fields are replaced together, so only the latest post is held.
    GlobalVariables::type = std::string(type);
    GlobalVariables::custom_data = fields;
}
