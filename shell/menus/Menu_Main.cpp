/*
 * Drives the main page: its buttons open song lists, other screens or boxes, and the answers from
 * message boxes come back to handlers with the code the box was shown with. While enabled it
 * listens to permission and sign-in events, which refresh the profile panel and finish a share
 * that had to wait for a login. Several boxes are reached through the functions in actions, which
 * may be empty. bMessageBoxShowing and bSharing carry state from a request to its later answer.
 */
#include "shell/menus/Menu_Main.h"

#include "catalog/VD_Application.h"
#include "client/ClientMessages.h"
#include "client/PermissionsManager.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "client/VD_Utility.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "profile/VD_Profile.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/state/FacebookSignIn.h"
#include "shell/state/GlobalVariables.h"
#include "shell/state/SoundManager.h"

Menu_Main::Menu_Main() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle(AppMessages::onSongs, [this] { onSongs(); });
    Handle(AppMessages::onPoems, [this] { onPoems(); });
    Handle(AppMessages::onEnglishSongs, [this] { onEnglishSongs(); });
    Handle(AppMessages::onAlphabetSongs, [this] { onAlphabetSongs(); });
    Handle(AppMessages::onAlphabets, [this] { onAlphabets(); });
    Handle(AppMessages::onProfile, [this] { onProfile(); });
    Handle(AppMessages::onSettings, [this] { onSettings(); });
    Handle(AppMessages::onHelp, [this] { onHelp(); });
    Handle(AppMessages::onMoreGames, [this] { onMoreGames(); });
    Handle(AppMessages::onShareOnFacebook, [this] { onShareOnFacebook(); });
    Handle<int32_t>(ClientMessages::onMessageBoxOKClicked,
                    [this](int32_t c) { onMessageBoxOKClicked(c); });
    Handle<int32_t>(ClientMessages::onMessageBoxCancelledClicked,
                    [this](int32_t c) { onMessageBoxCancelledClicked(c); });
}

void Menu_Main::Started() {
    Menu::Started();
    // The rows refer to the button members themselves; a button left unassigned is skipped.
    const struct {
        engine::Ref<UI_Button>& button;
        engine::MessageName handler;
    } table[] = {
        {btnSongs, AppMessages::onSongs},
        {btnPoems, AppMessages::onPoems},
        {btnEnglishSongs, AppMessages::onEnglishSongs},
        {btnAlphabetSongs, AppMessages::onAlphabetSongs},
        {btnAlphabets, AppMessages::onAlphabets},
        {btnProfile, AppMessages::onProfile},
        {btnSettings, AppMessages::onSettings},
        {btnHelp, AppMessages::onHelp},
        {btnMoreGames, AppMessages::onMoreGames},
        {btnShareOnFacebook, AppMessages::onShareOnFacebook},
    };
    for (const auto& row : table)
        if (row.button)
            row.button->AddEventListener(gameObject(), row.handler,
                                         AppMessages::onSelectionChanged);
}

// The events may fire after this page is gone, so the callbacks hold a Ref and test it instead of
// capturing this. The returned ids are kept for OnScriptDisable.
void Menu_Main::OnScriptEnable() {
    Menu::OnScriptEnable();
    engine::Ref<Menu_Main> self(this);
    permissions_ = VD_Events::OnAndroidPermissionCallback.Add(
        [self](const std::vector<AndroidPermissionRequestResult>& results) {
            if (Menu_Main* m = self.get()) m->OnAndroidPermissionCallback(results);
        });
    registered_ = VD_Events::onUserRegistered.Add([self](bool) {
        Menu_Main* m = self.get();
        if (!m) return;
        if (m->bSharing) {
            // Cleared before ShareStep, which sets it again if the login is still missing;
            // clearing it afterwards would lose that request.
            m->bSharing = false;
            m->ShareStep();
        }
        m->UpdateProfile();
    });
    authorised_ = VD_Events::onUserAuthorised.Add([self](bool) {
        if (Menu_Main* m = self.get()) m->UpdateProfile();
    });
    // A sign-in that ends without a user drops the waiting share: a later, unrelated sign-in
    // must not post on the user's behalf.
    cancelledLogin_ = VD_Events::onCancelledLogin.Add([self](bool) {
        if (Menu_Main* m = self.get()) m->bSharing = false;
    });
}

void Menu_Main::OnScriptDisable() {
    Menu::OnScriptDisable();
    VD_Events::OnAndroidPermissionCallback.Remove(permissions_);
    VD_Events::onUserRegistered.Remove(registered_);
    VD_Events::onUserAuthorised.Remove(authorised_);
    VD_Events::onCancelledLogin.Remove(cancelledLogin_);
    // Clearing the ids keeps a second disable from passing stale ones to Remove.
    permissions_ = registered_ = authorised_ = cancelledLogin_ = 0;
}

// The first result marked NeverAskAgain opens the box and ends the search, so two such results
// still give one box. OK then leads to the app settings through PermissionsCode.
void Menu_Main::OnAndroidPermissionCallback(
    const std::vector<AndroidPermissionRequestResult>& results) {
    engine::Log::Info(PermissionsManager::Describe(results));
    for (const auto& r : results)
        if (r.NeverAskAgain) {
            if (Box_Message* box = Box_Message::instance())
                box->Show(gameObject(), "ID_Warning", "ID_PermissionsNeeded",
                          MessageBoxType::OK_CANCEL, PermissionsCode, true);
            return;
        }
}

void Menu_Main::SetupMenu() {
    Menu::SetupMenu();
    UpdateProfile();
    if (VD_Profile::SignedIn())
        if (SoundManager* sound = SoundManager::instance()) sound->ResumeMusic();
    CheckForNewerVersion();
}

void Menu_Main::CheckForNewerVersion() {
    if (GlobalVariables::bUpdatedChecked || !VD_Profile::SignedIn() || !checkApplication) return;
    // Set before the request goes out, so a failed check is not repeated. The early return above
    // leaves it false, so a signed-out user gets the check at a later set-up.
    GlobalVariables::bUpdatedChecked = true;
    checkApplication(18, 2, 18, "all", &Menu_Main::OnApplicationChecked);
}

int Menu_Main::OnApplicationChecked(const engine::HttpResult& result) {
    if (result.hasError()) return 0;
    // The check's reply carries the player's balances: the panel follows them.
    if (actions.updateProfile) actions.updateProfile();
    auto root = VD_Json::ParseObjectModel(result.text());
    // A reply without a transport error is not enough: the body must be an object whose own code
    // is 200.
    if (!root || !root->is_object() || VD_Utility::ParseInt(*root, "code") != 200) return 0;
    const VD_Application application(VD_Utility::ParseHashtable(*root, "application"));
    const double installed = VD_NativeWrapper::GetCurAppBundleVersion();
    // Only a strictly higher bundle code counts: 12 against an installed 11 calls
    // showNewerVersion, 12 against 12 does not.
    if (application.bundle_code > installed) {
        engine::Log::Info("A newer version of the application is available: bundle code " +
                          std::to_string(application.bundle_code) + ", installed " +
                          VD_Utility::TextForm(VD_JObject(installed)));
        if (showNewerVersion) showNewerVersion();
    }
    return 0;
}

// Menu::DestroyMenu calls this override, so a tear-down also pauses the music that SetupMenu
// resumed.
void Menu_Main::Hide() {
    Menu::Hide();
    if (SoundManager* sound = SoundManager::instance()) sound->PauseMusic();
}

void Menu_Main::DestroyMenu() {
    Menu::DestroyMenu();
    StopAllSequences();
}

namespace {
// The title and type are written before CreateMenu because the list page is set up inside that
// call; without a manager they stay untouched.
void OpenSongList(const char* titleID, SongType type) {
    MainMenuManager* manager = MainMenuManager::instance();
    if (!manager) return;
    manager->DestroyMenu();
    GlobalVariables::strTitleID = titleID;
    GlobalVariables::songType = type;
    manager->CreateMenu(MenuType::SongsListMenu);
}
} // namespace

void Menu_Main::onSongs() {
    OpenSongList("ID_Songs", SongType::Songs);
}

void Menu_Main::onPoems() {
    OpenSongList("ID_Poems", SongType::Poems);
}

void Menu_Main::onEnglishSongs() {
    OpenSongList("ID_EnglishPoems", SongType::EnglishSongs);
}

void Menu_Main::onAlphabets() {
    if (MainMenuManager* manager = MainMenuManager::instance()) {
        manager->DestroyMenu();
        manager->CreateMenu(MenuType::AlphabetsMenu);
    }
}

void Menu_Main::onAlphabetSongs() {
    GlobalVariables::songType = SongType::Alphabets;
    if (MainMenuManager* manager = MainMenuManager::instance())
        StartSequence(manager->GoToAlphabetSongsMenu());
}

// Asks whether to quit instead of going to the last menu. The flag is raised only once a box is at
// hand: the answer handlers lower it, so without a box it would stay up and block later presses.
void Menu_Main::onBack() {
    if (!bActive || bMessageBoxShowing || GlobalVariables::bShowingPopupBox) return;
    Box_Message* box = Box_Message::instance();
    if (!box) return;
    bMessageBoxShowing = true;
    box->Show(gameObject(), "ID_Warning", "ID_QuitMessage", MessageBoxType::OK_CANCEL, QuitCode,
              true);
}

// Calling an empty std::function throws, so a missing action is logged instead: onHelp without
// showHelp logs "No help box in this build".
void Menu_Main::Run(const std::function<void()>& action, const char* what) {
    if (action)
        action();
    else
        engine::Log::Info(std::string("No ") + what + " in this build");
}

void Menu_Main::UpdateProfile() {
    if (actions.updateProfile) actions.updateProfile();
}

void Menu_Main::onProfile() {
    if (MainMenuManager* manager = MainMenuManager::instance()) manager->DestroyMenu();
    Run(actions.showProfile, "profile box");
}

void Menu_Main::onSettings() {
    Run(actions.showSettings, "settings box");
}

void Menu_Main::onHelp() {
    Run(actions.showHelp, "help box");
}

void Menu_Main::onMoreGames() {
    Run(actions.showMoreGames, "more-games box");
}

void Menu_Main::onShareOnFacebook() {
    engine::Ref<Menu_Main> self(this);
    Box_ParentalGate::Ask([self] {
        if (Menu_Main* m = self.get()) m->ShareStep();
    });
}

// Can run twice for one share: without a login it notes the request in bSharing and starts one,
// and the onUserRegistered callback calls it again to post. bSharing is set before Login so that
// an answer arriving during the call finds it.
void Menu_Main::ShareStep() {
    if (FacebookSignIn::LoggedIn()) {
        FacebookSignIn::Share("ID_Songs", "ID_Info");
        return;
    }
    bSharing = true;
    FacebookSignIn::Login();
}

// The code tells which question was answered: QuitCode comes from onBack, PermissionsCode from the
// permission callback. A code not listed here only lowers the flag.
void Menu_Main::onMessageBoxOKClicked(int32_t code) {
    bMessageBoxShowing = false;
    if (code == QuitCode)
        engine::Application::Quit();
    else if (code == FacebookCode)
        FacebookSignIn::Login();
    else if (code == PermissionsCode)
        VD_NativeWrapper::GotoAppSettings();
}

// The flag drops whatever the code, so onBack can ask again.
void Menu_Main::onMessageBoxCancelledClicked(int32_t) {
    bMessageBoxShowing = false;
}
