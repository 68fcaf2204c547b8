#pragma once
// The prefab builders of the sign-in screens and the sign-on box, in the main screen's style:
// big rounded buttons, large clear fields with their names above them, a back button on every
// screen that has somewhere to go back to. Built under an inactive root, like ShellPrefabs.

#include "accounts/Box_PhoneNumber.h"
#include "accounts/Box_SSOLogin.h"
#include "accounts/Menu_AccountKit.h"
#include "accounts/Menu_Login.h"
#include "accounts/Menu_LoginWithOthers.h"
#include "accounts/Menu_Register.h"
#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"

namespace app {

class AccountsPrefabs {
public:
    // A greeting banner, three letters, the Facebook and the user-name buttons, a help line.
    static Menu_Login* LoginMenu(engine::GameObject* parent, const ShellArt& art);
    // The user name and password, the sign-in button and the way to the registration form.
    static Menu_LoginWithOthers* LoginWithOthersMenu(engine::GameObject* parent,
                                                     const ShellArt& art);
    // Name, user name, e-mail, password twice, and the button that creates the account.
    static Menu_Register* RegisterMenu(engine::GameObject* parent, const ShellArt& art);
    // The greeting that stays over the main screen for a few seconds; it takes no taps.
    static Box_SSOLogin* SignOnBox(engine::GameObject* parent, const ShellArt& art);
    // Phone verification: the verified number under a banner, and the button that starts.
    static Menu_AccountKit* AccountKitMenu(engine::GameObject* parent, const ShellArt& art);
    // A prompt, one large number field, and the verify and cancel buttons.
    static Box_PhoneNumber* PhoneNumberBox(engine::GameObject* parent, const ShellArt& art);
};

} // namespace app
