/*
 * Lets the user start a phone verification and shows the number once it succeeds. The start button
 * opens the number box, and the result comes back separately, through the phone-verified event.
 * The screen is subscribed to that event while its script is enabled, with verified_ holding the
 * subscription's id.
 */
#include "accounts/Menu_AccountKit.h"

#include "accounts/AccountsMessages.h"
#include "accounts/Box_PhoneNumber.h"
#include "client/VD_Events.h"
#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"

Menu_AccountKit::Menu_AccountKit() {
    bDisableBackButton = false;
    bHideAtStart = true;
    Handle(AccountsMessages::onStart, [this] { onStart(); });
}

void Menu_AccountKit::Open() {
    if (MainMenuManager* manager = MainMenuManager::instance()) manager->ShowOutsideTable(*this);
}

void Menu_AccountKit::SetupMenu() {
    Menu::SetupMenu();
    // A number shows only once it is verified while the screen is up.
    if (objProfile) objProfile->SetActive(false);
}

void Menu_AccountKit::Started() {
    Menu::Started();
    if (btnStart)
        btnStart->AddEventListener(gameObject(), AccountsMessages::onStart,
                                   AppMessages::onSelectionChanged);
}

void Menu_AccountKit::OnScriptEnable() {
    Menu::OnScriptEnable();
    // A second subscription would overwrite the first id, and OnScriptDisable could then no longer
    // remove that handler.
    if (verified_) return;
    engine::Ref<Menu_AccountKit> self = this;
    verified_ = VD_Events::onPhoneVerified.Add([self](const std::string& number) {
        if (self) self->onPhoneVerified(number);
    });
}

void Menu_AccountKit::OnScriptDisable() {
    Menu::OnScriptDisable();
    if (verified_) VD_Events::onPhoneVerified.Remove(*verified_);
    verified_.reset();
}

void Menu_AccountKit::onBack() {
    CreateMainMenu();
}

void Menu_AccountKit::onStart() {
    // An earlier number is hidden first, so that it cannot pass for the result of an attempt that
    // is cancelled or fails.
    if (objProfile) objProfile->SetActive(false);
    if (Box_PhoneNumber* box = Box_PhoneNumber::instance()) box->Open(gameObject());
}

void Menu_AccountKit::onPhoneVerified(const std::string& number) {
    if (objProfile) objProfile->SetActive(true);
    if (txtPhoneNumber) txtPhoneNumber->Text(number);
}
