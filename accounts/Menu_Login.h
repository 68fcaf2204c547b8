#pragma once
// The first sign-in screen: sign in with Facebook, or with a user name and password.

#include "client/VD_Event.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/UI_Button.h"

class Menu_Login : public Menu {
    ENGINE_COMPONENT(Menu_Login)
public:
    engine::Ref<UI_Button> btnFacebookLogin;
    engine::Ref<UI_Button> btnLoginWithOthers;

    Menu_Login();

    void Started() override;
    void OnScriptEnable() override;
    void OnScriptDisable() override;

    void onFacebookLogin();
    void onLoginWithOthers();

private:
    void OnUserRegistered();
    void OnCancelledLogin();
    VD_Event<bool>::Id registered_ = 0, cancelled_ = 0;
};
