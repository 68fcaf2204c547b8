/*
 * Forwards sign-in, share and invite to the callbacks that are set and falls back where a slot is
 * empty. Share and Invite then only log, while Login also shows a toast and fires the cancelled
 * event, so that code waiting for an outcome gets one.
 */
#include "shell/state/FacebookSignIn.h"

#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "engine/core/Log.h"

void FacebookSignIn::Login() {
    if (login) {
        login();
        return;
    }
    engine::Log::Info("Facebook sign-in is not available in this build");
    engine::Log::Info("User cancelled login");
    VD_ClientUi::Current().ShowToast("ID_FacebookUnavailable", true);
    VD_Events::onCancelledLogin.Fire(true);
}

void FacebookSignIn::Share(const std::string& titleID, const std::string& descriptionID) {
    if (share)
        share(titleID, descriptionID);
    else
        engine::Log::Info("Facebook sharing is not available in this build");
}

void FacebookSignIn::Invite(const std::string& titleID, const std::string& descriptionID) {
    if (invite)
        invite(titleID, descriptionID);
    else
        engine::Log::Info("Facebook invites are not available in this build");
}

// With the slots empty, LoggedIn() is false and Login() takes the fallback path.
void FacebookSignIn::Reset() {
    isLoggedIn = nullptr;
    login = nullptr;
    share = nullptr;
    invite = nullptr;
    logout = nullptr;
}
