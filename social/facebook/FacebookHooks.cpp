#include "social/facebook/FacebookHooks.h"

#include "accounts/Menu_Login.h"
#include "client/VD_Events.h"
#include "shell/menus/Menu_Main.h"
#include "social/facebook/FacebookManager.h"
#include "social/facebook/Vondrel.h"

namespace social {
namespace {

void ShareFromMainMenu(Menu_Main& menu) {
    if (FacebookSdk::IsLoggedIn()) {
        if (FacebookManager* manager = FacebookManager::instance())
            manager->ShareOnFacebook("ID_Songs", "ID_Info");
        return;
    }
    // The share follows once the sign-in has finished.
    menu.bSharing = true;
    Vondrel::Vondrel::LoginWithFacebook();
}

} // namespace

void InstallFacebookHooks() {
    Menu_Login::startFacebookLogin = [] { Vondrel::Vondrel::LoginWithFacebook(); };
    Menu_Main::shareOnFacebook = ShareFromMainMenu;
    static VD_Event<bool>::Id pendingShare = 0;
    VD_Events::onUserRegistered.Remove(pendingShare);
    pendingShare = VD_Events::onUserRegistered.Add([](bool) {
        Menu_Main* menu = Menu_Main::instance();
        if (!menu || !menu->bSharing) return;
        menu->bSharing = false;
        ShareFromMainMenu(*menu);
    });
}

} // namespace social
