/*
 * Collects the data for a new account, checks it locally and sends it to the server. onRegister
 * stops at the first failed check, and callbackRegister goes on to the main screen only when the
 * reply is accepted and the user counts as signed in. The form has no menu type, so Open shows it
 * through MainMenuManager.
 */
#include "accounts/Menu_Register.h"

#include "accounts/AccountsMessages.h"
#include "accounts/SignInReply.h"
#include "accounts/VD_User.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/VD_Extensions.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"

#include <date/date.h>

#include <chrono>

namespace {
// A field that is not wired reads as empty, so onRegister stops with the missing-field warning.
std::string TextOf(const engine::Ref<engine::ui::InputField>& field) {
    return field ? field->text() : "";
}
} // namespace

Menu_Register::Menu_Register() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle(AccountsMessages::onRegister, [this] { onRegister(); });
}

void Menu_Register::Open() {
    if (MainMenuManager* manager = MainMenuManager::instance()) manager->ShowOutsideTable(*this);
}

void Menu_Register::Started() {
    Menu::Started();
    if (btnRegister)
        btnRegister->AddEventListener(gameObject(), AccountsMessages::onRegister,
                                      AppMessages::onSelectionChanged);
}

// Both password fields are emptied whenever the screen is left; the other fields are cleared only
// after a successful registration.
void Menu_Register::DestroyMenu() {
    Menu::DestroyMenu();
    for (auto* field : {&inputPassword, &inputConfirmPassword})
        if (*field) (*field)->SetText("");
}

void Menu_Register::onBack() {
    CreatePreviousMenu(MenuType::LoginWithOthersMenu);
}

void Menu_Register::onRegister() {
    const std::string name = TextOf(inputName), username = TextOf(inputUsername),
                      email = TextOf(inputEmail), password = TextOf(inputPassword),
                      confirmation = TextOf(inputConfirmPassword);
    if (name.empty() || username.empty() || email.empty() || password.empty() ||
        confirmation.empty())
        return SignInReply::Tell("ID_Warning", "ID_FieldValidatoion");
    if (!VD_Extensions::IsValidEmailAddress(email))
        return SignInReply::Tell("ID_Error", "ID_ValidateEmail");
    if (password != confirmation) return SignInReply::Tell("ID_Error", "ID_ValidatePassword");
    if (Box_BusyIndicator* busy = Box_BusyIndicator::instance()) busy->ShowWithoutBackground();
    engine::Ref<Menu_Register> self(this);
    // The form has no inputs for the values between the email and the password, so fixed ones and
    // today's date are sent.
    VD_User::Register(name, username, email, 0, Today(), "Male", "", "", password,
                      [self](const engine::HttpResult& result) {
                          return self ? self->callbackRegister(result) : 0;
                      });
}

int Menu_Register::callbackRegister(const engine::HttpResult& result) {
    // A refusal is told as at sign-in, and a new account goes on to the main screen: nobody
    // expects to stay on a form that has done its work. Its lists need the catalog and the
    // configuration a sign-in fetches, which the registration reply itself does not start.
    if (SignInReply::Read(result) && VD_User::LoggedIn()) {
        // Cleared only on success, so a refused user can correct the entries without typing them
        // again.
        for (auto* field : {&inputName, &inputUsername, &inputEmail})
            if (*field) (*field)->SetText("");
        CreateNextMenu(MenuType::MainMenu);
        if (MyConfigurationsManager* manager = MyConfigurationsManager::instance())
            manager->DownloadLatestConfigurations(false);
    }
    return 0;
}

std::string Menu_Register::Today() {
    // The system clock counts in UTC, so around midnight the result can differ from the local
    // date: at 23:30 UTC on the fifth of March it begins "03/05/", even where the sixth has
    // already begun.
    return date::format("%m/%d/%Y",
                        std::chrono::floor<date::days>(std::chrono::system_clock::now()));
}
