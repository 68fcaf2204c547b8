#pragma once
// The shell behind the records' on-screen needs and app-wide state: busy steps show and hide the
// busy indicator, toasts and messages go to their boxes, and the kept records to the global state.

#include "client/VD_ClientUi.h"

class ShellClientUi : public VD_ClientUi {
public:
    void ShowBusy() override;
    void HideBusy() override;
    void ShowToast(std::string_view text, bool localise) override;
    void ShowMessage(std::string_view title, std::string_view text, int buttons, int returnCode,
                     engine::Behaviour* listener, bool localise) override;

    void KeepPlayer(const VD_JObject& player) override;
    void KeepUser(const VD_JObject& user) override;
    void ForgetPlayer() override;
    void ForgetUser() override;
    std::optional<VD_JObject> PendingKeyValueData() override;
    void HoldAnalyticsPost(std::string_view type, const VD_JObject& fields) override;
};
