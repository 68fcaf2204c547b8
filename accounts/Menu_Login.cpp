#include "accounts/Menu_Login.h"

#include "accounts/AccountsMessages.h"
#include "client/VD_Events.h"
#include "engine/core/Log.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/input/AppMessages.h"
#include "shell/state/FacebookSignIn.h"

Menu_Login::Menu_Login() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle(AccountsMessages::onFacebookLogin, [this] { onFacebookLogin(); });
    Handle(AccountsMessages::onLoginWithOthers, [this] { onLoginWithOthers(); });
}

void Menu_Login::Started() {
    Menu::Started();
    if (btnFacebookLogin)
        btnFacebookLogin->AddEventListener(gameObject(), AccountsMessages::onFacebookLogin,
                                           AppMessages::onSelectionChanged);
    if (btnLoginWithOthers)
        btnLoginWithOthers->AddEventListener(gameObject(), AccountsMessages::onLoginWithOthers,
                                             AppMessages::onSelectionChanged);
}

void Menu_Login::OnScriptEnable() {
    Menu::OnScriptEnable();
    engine::Ref<Menu_Login> self(this);
    // The ids are kept so that OnScriptDisable can remove exactly these two listeners. The
    // weight-free check of self covers an event that arrives after the screen is gone.
    registered_ = VD_Events::onUserRegistered.Add([self](bool) {
        if (self) self->OnUserRegistered();
    });
    cancelled_ = VD_Events::onCancelledLogin.Add([self](bool) {
        if (self) self->OnCancelledLogin();
    });
}

void Menu_Login::OnScriptDisable() {
    Menu::OnScriptDisable();
    VD_Events::onUserRegistered.Remove(registered_);
    VD_Events::onCancelledLogin.Remove(cancelled_);
    registered_ = cancelled_ = 0;
}

// The sign-in (read permissions "public_profile" and "email") ends in the user-registered or
// the cancelled-login event, which the screen answers.
void Menu_Login::onFacebookLogin() {
    Box_BusyIndicator::ShowInScene();
    FacebookSignIn::Login();
}

void Menu_Login::onLoginWithOthers() {
    CreateNextMenu(MenuType::LoginWithOthersMenu);
}

// A hidden screen keeps its object enabled, so it reacts only while it is the one shown: a
// sign-in finished on another screen is that screen's to answer.
void Menu_Login::OnUserRegistered() {
    if (!bActive) return;
    engine::Log::Info("User information loaded");
    Box_BusyIndicator::HideInScene();
    CreateNextMenu(MenuType::MainMenu);
}

void Menu_Login::OnCancelledLogin() {
    if (!bActive) return;
    Box_BusyIndicator::HideInScene();
    if (Box_Message* box = Box_Message::instance())
        box->Show(nullptr, "ID_Error", "ID_ErrorFacebookLogin", MessageBoxType::OK, -1, true);
}
