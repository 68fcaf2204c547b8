/*
 * Takes a typed phone number, checks its form and hands it to the verification. Open must come
 * first, since it stores the listener that onVerify passes on.
 */
#include "accounts/Box_PhoneNumber.h"

#include "accounts/AccountsMessages.h"
#include "accounts/FBAccountKit.h"
#include "shell/input/AppMessages.h"
#include "shell/state/GlobalVariables.h"

Box_PhoneNumber::Box_PhoneNumber() {
    Handle(AccountsMessages::onVerify, [this] { onVerify(); });
}

void Box_PhoneNumber::Started() {
    HUDBox::Started();
    if (btnVerify)
        btnVerify->AddEventListener(gameObject(), AccountsMessages::onVerify,
                                    AppMessages::onSelectionChanged);
}

// Typing "+95 9-123 456" gives "+959123456", which has nine digits and is accepted. Letters or
// other signs reject the whole input.
std::string Box_PhoneNumber::CleanNumber(std::string_view typed) {
    std::string number;
    size_t digits = 0;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        // A plus counts only before the first digit; a later one, as in "12+3", falls through to
        // the digit check and is rejected.
        if (c == '+' && number.empty()) {
            number += c;
            continue;
        }
        if (c < '0' || c > '9') return {};
        number += c;
        ++digits;
    }
    return digits >= 6 && digits <= 15 ? number : std::string();
}

void Box_PhoneNumber::Open(engine::GameObject* listener) {
    listener_ = listener;
    if (inputPhone) inputPhone->SetText("");
    if (txtMessage) txtMessage->SetText("ID_EnterPhoneNumber", true, false);
    Show();
}

void Box_PhoneNumber::onVerify() {
    const std::string number = CleanNumber(inputPhone ? inputPhone->text() : "");
    if (number.empty()) {
        if (txtMessage) txtMessage->SetText("ID_InvalidPhoneNumber", true, false);
        return;
    }
    FBAccountKit* kit = FBAccountKit::instance();
    if (!kit) return;
    // The number is stored before the verification starts. Without a kit the method has already
    // returned, leaving the box open and the stored number unchanged.
    GlobalVariables::verifyingPhoneNum = number;
    Hide();
    kit->StartVerification(listener_.get(), number);
}
