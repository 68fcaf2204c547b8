/*
 * Checks the stored sign-in with the server when the scene starts and picks the menu that follows.
 * Started runs Authorize after a delay, and callbackAuthorize sorts the reply into offline,
 * rejected, accepted or other failure. Each of these ends in CheckMenu, which opens the main or
 * the login menu. An accepted player also sees a timed greeting, and answers to message boxes come
 * back by code to log in, reconnect or quit.
 */
#include "accounts/Box_SSOLogin.h"

#include "accounts/VD_Player.h"
#include "accounts/VD_User.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/ClientMessages.h"
#include "client/VD_Events.h"
#include "client/VD_FailureText.h"
#include "client/VD_Json.h"
#include "client/VD_OfflineCacheManager.h"
#include "client/VD_Utility.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "profile/VD_Profile.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/state/GlobalVariables.h"
#include "text/Localisation.h"

namespace {

// The stored sign-in, and the app-wide records read from it, are gone.
void ForgetSignIn() {
    VD_Profile::User("");
    VD_Profile::Player("");
    // The records in memory are cleared together with the stored ones, so neither outlives the
    // other.
    GlobalVariables::ForgetAccountRecords();
}

void OpenMenu(MenuType type) {
    if (MainMenuManager* manager = MainMenuManager::instance()) manager->CreateMenu(type);
}

} // namespace

Box_SSOLogin::Box_SSOLogin() {
    Handle(AppMessages::Hide, [this] { Hide(); });
    Handle<int32_t>(ClientMessages::onMessageBoxOKClicked,
                    [this](int32_t c) { onMessageBoxOKClicked(c); });
    Handle<int32_t>(ClientMessages::onMessageBoxCancelledClicked,
                    [this](int32_t c) { onMessageBoxCancelledClicked(c); });
}

void Box_SSOLogin::Started() {
    HUDBox::Started();
    StartSequence(Authorize(StartDelay));
}

void Box_SSOLogin::Hide() {
    HUDBox::Hide();
    // Hiding is more than visual: listeners for loaded configurations are told each time, whether
    // the greeting ran out or a logout closed the box.
    VD_Events::FireConfigurationsLoaded(true);
}

engine::Sequence Box_SSOLogin::Authorize(float delay) {
    co_await engine::Wait(delay);
    engine::Log::Info("Authorizing account");
    Box_BusyIndicator::ShowInScene();
    // The reply may come after the scene is gone: then nobody is left to answer it.
    engine::Ref<Box_SSOLogin> self(this);
    VD_User::Authorize([self](const engine::HttpResult& result) {
        return self ? self->callbackAuthorize(result) : 0;
    });
}

void Box_SSOLogin::CheckMenu() {
    OpenMenu(VD_User::LoggedIn() ? MenuType::MainMenu : MenuType::LoginMenu);
}

bool Box_SSOLogin::isAuthorised() const {
    return GlobalVariables::bAuthorised;
}

void Box_SSOLogin::CreateMainMenu() {
    OpenMenu(MenuType::MainMenu);
}

void Box_SSOLogin::ShowReconnectionBox() {
    if (Box_Message* box = Box_Message::instance())
        box->Show(gameObject(), "ID_Warning", "ID_NoInternetConnection", MessageBoxType::OK_CANCEL,
                  ReconnectCode, true);
}

engine::Sequence Box_SSOLogin::SendAuthorisedEvent() {
    Box_BusyIndicator::ShowInScene();
    engine::Ref<Box_SSOLogin> self(this);
    VD_User::Logout([self](const engine::HttpResult& result) {
        return self ? self->callbackLogout(result) : 0;
    });
    // The wait does not depend on the reply, which callbackLogout handles whenever it arrives.
    co_await engine::Wait(1);
}

void Box_SSOLogin::onMessageBoxOKClicked(int32_t code) {
    if (code == LoginCode) {
        if (MainMenuManager* manager = MainMenuManager::instance()) {
            manager->DestroyMenu();
            manager->CreateMenu(MenuType::LoginMenu);
        }
    } else if (code == ReconnectCode) {
        // OK on the reconnection message starts the whole authorization again, including its
        // delay.
        StartSequence(Authorize(StartDelay));
    }
}

void Box_SSOLogin::onMessageBoxCancelledClicked(int32_t code) {
    if (code == ServerErrorCode) engine::Application::Quit();
}

int Box_SSOLogin::callbackAuthorize(const engine::HttpResult& result) {
    // The busy sign comes down before the reply is examined, so no branch can leave it standing.
    Box_BusyIndicator::HideInScene();
    if (result.hasError()) {
        // Offline: the stored sign-in decides, and the catalog comes from the local files.
        CheckMenu();
        if (MyConfigurationsManager* manager = MyConfigurationsManager::instance())
            manager->DownloadLatestConfigurations(false);
        return 0;
    }
    const auto root = VD_Json::ParseObjectModel(result.text());
    // A reply that is not a JSON object counts as code 0 and so ends in the error message below,
    // like any unexpected code.
    const int code = root && root->is_object() ? VD_Utility::ParseInt(*root, "code") : 0;
    // On these codes the sign-in is dropped: a logout is requested if the user still counts as
    // logged in, then the local records are cleared, and only then are listeners told. CheckMenu
    // below therefore runs after the clearing.
    if (code == 401 || code == 402) {
        if (VD_User::LoggedIn()) VD_User::Logout();
        ForgetSignIn();
        VD_Events::FireUserAuthorisedEvent(false);
    } else if (code == 200) {
        engine::Log::Info("Player authorized!");
        VD_Events::FireUserAuthorisedEvent(true);
        Show();
        // The greeting closes itself through the Hide handler registered in the constructor, which
        // also fires the configurations event.
        Invoke(AppMessages::Hide, GreetingSeconds);
        GlobalVariables::bAuthorised = true;
        if (txtStatus) {
            const auto player = VD_Player::Player();
            // A name as the user wrote it: never looked up as a text identifier.
            const Localisation* texts = Localisation::instance();
            // A player called "Kid1" reads "Welcome Kid1" in English. Without the text table the
            // English word is used, and without a player record the name is left empty.
            txtStatus->SetText((texts ? texts->GetText("ID_Welcome") : std::string("Welcome")) +
                                   " " + (player ? player->name : std::string()),
                               false, ELanguage::None, false);
        }
        // Offline caches are synchronised only after the server has accepted the player.
        if (VD_OfflineCacheManager* offline = VD_OfflineCacheManager::instance())
            offline->SyncAllOfflineCaches();
    } else if (Box_Message* box = Box_Message::instance()) {
        const VD_FailureText::Told told = VD_FailureText::Of(result, "Authorize");
        box->Show(gameObject(), "ID_Warning", told.text, MessageBoxType::OK, ServerErrorCode, true);
    }
    CheckMenu();
    return 0;
}

int Box_SSOLogin::callbackLogout(const engine::HttpResult& result) {
    Box_BusyIndicator::HideInScene();
    // The stored sign-in is forgotten only when a reply arrived. After a failed request it stays,
    // yet listeners are told in both cases that the user is not authorised.
    if (!result.hasError()) {
        int code = -1;
        VD_Resource::LoadJData(result.text(), code);
        ForgetSignIn();
        Hide();
    }
    engine::Log::Info("Creating login menu");
    VD_Events::FireUserAuthorisedEvent(false);
    return 0;
}
