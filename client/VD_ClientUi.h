#pragma once
// What the client core shows on screen: the busy indicator and message boxes. The application
// shell installs the real one; until then every call does nothing.

#include <memory>
#include <string_view>

namespace engine {
class Behaviour;
}

class VD_ClientUi {
public:
    // Buttons of a message box, as the shell's box types number them.
    static constexpr int OK = 0, OK_CANCEL = 2, NO_BUTTONS = 4;

    virtual ~VD_ClientUi() = default;
    virtual void ShowBusy() {}
    virtual void HideBusy() {}
    // `listener` gets "onMessageBoxOKClicked" with `returnCode` when OK is chosen.
    virtual void ShowMessage(std::string_view title, std::string_view text, int buttons,
                             int returnCode, engine::Behaviour* listener) {}

    static VD_ClientUi& Current();
    static void Install(std::shared_ptr<VD_ClientUi> ui); // null puts the silent one back
};
