#include "social/facebook/FacebookHooks.h"

#include "shell/state/FacebookSignIn.h"
#include "social/facebook/FacebookManager.h"
#include "social/facebook/Vondrel.h"

namespace FacebookHooks {

void Install() {
    // The screens below this layer reach Facebook through these slots: the login screen and the
    // main screen's share sign in; the main screen waits for the sign-in itself and shares once it
    // has finished.
    FacebookSignIn::isLoggedIn = [] { return FacebookSdk::IsLoggedIn(); };
    FacebookSignIn::login = [] { Vondrel::Vondrel::LoginWithFacebook(); };
    FacebookSignIn::logout = [] { Vondrel::Vondrel::LogoutFromFacebook(); };
    FacebookSignIn::share = [](const std::string& title, const std::string& description) {
        if (FacebookManager* manager = FacebookManager::instance())
            manager->ShareOnFacebook(title, description);
    };
    FacebookSignIn::invite = [](const std::string& title, const std::string& description) {
        if (FacebookManager* manager = FacebookManager::instance())
            manager->InviteFriends(title, description);
    };
}

} // namespace FacebookHooks
