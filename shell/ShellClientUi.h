#pragma once
// The shell's boxes behind the client core's on-screen needs: its busy steps show and hide the
// busy indicator (the offline sync among them) and its messages go to the message box.

#include "client/VD_ClientUi.h"

class ShellClientUi : public VD_ClientUi {
public:
    void ShowBusy() override;
    void HideBusy() override;
    void ShowMessage(std::string_view title, std::string_view text, int buttons, int returnCode,
                     engine::Behaviour* listener) override;
};
