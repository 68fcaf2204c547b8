#pragma once
// The designs of the profile, settings, help, rating and credits boxes, the grown-ups' gate, and
// the main screen's profile panel and action buttons, in the main screen's style: a paper panel
// over a dimmed screen, bright rounded buttons, a back button at the foot of every box.

#include "accounts/Box_Credits.h"
#include "accounts/Box_CustomerService.h"
#include "accounts/Box_MoreProfile.h"
#include "accounts/Box_MyProfileExtended.h"
#include "accounts/Box_Ratings.h"
#include "accounts/Box_Settings.h"
#include "accounts/PlayerInfoSetter.h"
#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/menus/Menu_Main.h"
#include "social/Box_EarnFreeCoins.h"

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
    static Box_ParentalGate* ParentalGate(engine::GameObject* parent, const ShellArt& art);
    // The free-credits offers, opened from the profile box's coin button.
    static Box_EarnFreeCoins* EarnFreeCoinsBox(engine::GameObject* parent,
                                               Box_MyProfileExtended* profile, const ShellArt& art);

    // Points the main screen's action buttons and the profile panel at these boxes.
    static void WireMainScreen();
};

} // namespace app
