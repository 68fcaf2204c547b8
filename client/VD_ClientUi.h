#pragma once
// What the records show on screen and the app-wide state they change: the busy indicator,
// toasts, message boxes and the kept user and player records. Records show nothing themselves;
// the application shell installs the real one, and until then every call does nothing.

#include "client/VD_Json.h"

#include <memory>
#include <optional>
#include <string_view>

namespace engine {
class Behaviour;
}

class VD_ClientUi {
public:
    // Buttons of a message box, as the shell's box types number them.
    static constexpr int OK = 0, ACCEPT = 1, OK_CANCEL = 2, ACCEPT_CANCEL = 3, NO_BUTTONS = 4;

    virtual ~VD_ClientUi() = default;
    virtual void ShowBusy() {}
    virtual void HideBusy() {}
    // `text` is a localisation identifier when `localise` is set.
    virtual void ShowToast(std::string_view text, bool localise) {}
    // `listener` gets "onMessageBoxOKClicked" (OK or accept) or "onMessageBoxCancelledClicked"
    // with `returnCode`; title and text are localisation identifiers when `localise` is set.
    virtual void ShowMessage(std::string_view title, std::string_view text, int buttons,
                             int returnCode, engine::Behaviour* listener, bool localise = true) {}

    // The app-wide slots of the current player and user: replace the kept record, or forget
    // it so that the next read goes to the profile again.
    virtual void KeepPlayer(const VD_JObject& player) {}
    virtual void KeepUser(const VD_JObject& user) {}
    virtual void ForgetPlayer() {}
    virtual void ForgetUser() {}
    // The pending player key/value data of the app-wide state, if any.
    virtual std::optional<VD_JObject> PendingKeyValueData() { return std::nullopt; }
    // Keeps the last analytics post in the app-wide state: its event type and its field table.
    virtual void HoldAnalyticsPost(std::string_view type, const VD_JObject& fields) {}

    static VD_ClientUi& Current();
    static void Install(std::shared_ptr<VD_ClientUi> ui); // null puts the silent one back
};
