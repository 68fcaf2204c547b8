/*
 * Signs the user in with a typed name and password. onLogin checks the fields and sends the
 * request, and callbackLogin opens the main screen if SignInReply accepts the answer. The
 * registration form is reached through a direct reference instead of a menu type.
 */
#include "accounts/Menu_LoginWithOthers.h"

#include "accounts/AccountsMessages.h"
#include "accounts/SignInReply.h"
#include "accounts/VD_User.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/input/AppMessages.h"

Menu_LoginWithOthers::Menu_LoginWithOthers() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle(AccountsMessages::onLogin, [this] { onLogin(); });
    Handle(AccountsMessages::onCreateAccount, [this] { onCreateAccount(); });
}

void Menu_LoginWithOthers::Started() {
    Menu::Started();
    if (btnLogin)
        btnLogin->AddEventListener(gameObject(), AccountsMessages::onLogin,
                                   AppMessages::onSelectionChanged);
    if (btnCreateAccount)
        btnCreateAccount->AddEventListener(gameObject(), AccountsMessages::onCreateAccount,
                                           AppMessages::onSelectionChanged);
}

// The user name stays in its field for the next visit.
void Menu_LoginWithOthers::DestroyMenu() {
    Menu::DestroyMenu();
    if (inputPassword) inputPassword->SetText("");
}

void Menu_LoginWithOthers::onBack() {
    CreatePreviousMenu(MenuType::LoginMenu);
}

void Menu_LoginWithOthers::onLogin() {
    const std::string username = inputUsername ? inputUsername->text() : "";
    const std::string password = inputPassword ? inputPassword->text() : "";
    // The checks run before the busy indicator appears, so a missing field leaves nothing to take
    // down. With both fields empty, only the user name is asked for.
    if (username.empty()) return SignInReply::Tell("ID_Warning", "ID_UsernameValidation");
    if (password.empty()) return SignInReply::Tell("ID_Warning", "ID_PasswordValidation");
    if (Box_BusyIndicator* busy = Box_BusyIndicator::instance()) busy->ShowWithoutBackground();
    engine::Ref<Menu_LoginWithOthers> self(this);
    VD_User::Authenticate(username, password, [self](const engine::HttpResult& result) {
        // The reply may arrive after the screen is destroyed; it is then dropped.
        return self ? self->callbackLogin(result) : 0;
    });
}

int Menu_LoginWithOthers::callbackLogin(const engine::HttpResult& result) {
    // After a refusal the screen stays as it is, with the typed text still in the fields.
    if (SignInReply::Read(result)) CreateNextMenu(MenuType::MainMenu);
    return 0;
}

void Menu_LoginWithOthers::onCreateAccount() {
    if (objRegisterMenu) objRegisterMenu->Open();
}
