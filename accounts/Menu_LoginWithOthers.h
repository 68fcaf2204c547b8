#pragma once
// The user-name-and-password sign-in screen, with the way to the registration form.

#include "accounts/Menu_Register.h"
#include "engine/net/HttpResult.h"
#include "engine/ui/InputField.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/UI_Button.h"

class Menu_LoginWithOthers : public Menu {
    ENGINE_COMPONENT(Menu_LoginWithOthers)
public:
    engine::Ref<engine::ui::InputField> inputUsername;
    engine::Ref<engine::ui::InputField> inputPassword;
    engine::Ref<UI_Button> btnLogin;
    // The way to the registration form, which has no menu type of its own.
    engine::Ref<UI_Button> btnCreateAccount;
    engine::Ref<Menu_Register> objRegisterMenu;

    Menu_LoginWithOthers();

    void Started() override;
    // Leaving the screen takes the typed password with it.
    void DestroyMenu() override;
    void onBack() override;

    void onLogin();
    void onCreateAccount();
    int callbackLogin(const engine::HttpResult& result);
};
