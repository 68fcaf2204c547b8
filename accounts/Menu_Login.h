#pragma once
// The first sign-in screen: sign in with Facebook, or with a user name and password.

#include "client/VD_Event.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/UI_Button.h"

#include <functional>

class Menu_Login : public Menu {
    ENGINE_COMPONENT(Menu_Login)
public:
    engine::Ref<UI_Button> btnFacebookLogin;
    engine::Ref<UI_Button> btnLoginWithOthers;

    // Starts the Facebook sign-in (read permissions "public_profile" and "email"), which ends
    // in the user-registered or the cancelled-login event. Without one a tap ends as a
    // cancelled login.
    static inline std::function<void()> startFacebookLogin;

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
