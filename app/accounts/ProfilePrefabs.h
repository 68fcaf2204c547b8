#pragma once
// The designs of the profile, settings, help, rating and credits boxes, and the main screen's
// profile panel and action buttons, in the main screen's style: a paper panel over a dimmed
// screen, bright rounded buttons, a back button at the foot of every box.

#include "accounts/Box_Credits.h"
#include "accounts/Box_CustomerService.h"
#include "accounts/Box_MoreProfile.h"
#include "accounts/Box_MyProfileExtended.h"
#include "accounts/Box_Ratings.h"
#include "accounts/Box_Settings.h"
#include "accounts/PlayerInfoSetter.h"
#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "shell/menus/Menu_Main.h"

namespace app {

class ProfilePrefabs {
public:
    // The player's picture and name at the top of the main screen, and the row of the five
    // action buttons at its foot.
    static PlayerInfoSetter* MainScreenActions(engine::GameObject* screen, Menu_Main* menu,
                                               const ShellArt& art);
    static Box_MyProfileExtended* ProfileBox(engine::GameObject* parent, const ShellArt& art);
    static Box_MoreProfile* MoreProfileBox(engine::GameObject* parent, const ShellArt& art);
    static Box_Settings* SettingsBox(engine::GameObject* parent, const ShellArt& art);
    static Box_CustomerService* HelpBox(engine::GameObject* parent, const ShellArt& art);
    static Box_Ratings* RatingsBox(engine::GameObject* parent, const ShellArt& art);
    static Box_Credits* CreditsBox(engine::GameObject* parent, const ShellArt& art);

    // Points the main screen's action buttons and the profile panel at these boxes.
    static void WireMainScreen();
};

} // namespace app
