#pragma once
// The registration form. It has no menu type: it is opened from the user-name sign-in screen
// and its back action returns there.

#include "engine/net/HttpResult.h"
#include "engine/ui/InputField.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/UI_Button.h"

#include <string>

class Menu_Register : public Menu {
    ENGINE_COMPONENT(Menu_Register)
public:
    engine::Ref<engine::ui::InputField> inputName;
    engine::Ref<engine::ui::InputField> inputUsername;
    engine::Ref<engine::ui::InputField> inputEmail;
    engine::Ref<engine::ui::InputField> inputPassword;
    engine::Ref<engine::ui::InputField> inputConfirmPassword;
    engine::Ref<UI_Button> btnRegister;

    Menu_Register();

    // Makes the form the main manager's active screen in place of the current one.
    void Open();

    void Started() override;
    // Leaving the form takes the typed passwords with it.
    void DestroyMenu() override;
    void onBack() override;

    void onRegister();
    int callbackRegister(const engine::HttpResult& result);

    // Today's UTC date in the short form the server is sent ("MM/dd/yyyy").
    static std::string Today();
};
