/*
 * Fills the name and picture from the app-wide player and user records, and fetches those records
 * again on request. A refresh shows the busy sign, asks the server and ends in callbackRefresh,
 * which fills the box again. InitialiseData is virtual, so a derived box's extra fields are
 * refilled by the same path.
 */
#include "accounts/Box_MyProfile.h"

#include "accounts/AccountsMessages.h"
#include "accounts/Box_MoreProfile.h"
#include "accounts/VD_User.h"
#include "client/VD_ClientUi.h"
#include "shell/boxes/BoxCovers.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/state/GlobalVariables.h"

namespace {
// Gives an empty string when the record is no object, the key is absent or its value is not a
// string, so callers need no checks of their own.
std::string Member(const GlobalVariables::Record& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}
} // namespace

Box_MyProfile::Box_MyProfile() {
    Handle(AccountsMessages::onRefresh, [this] { onRefresh(); });
    Handle(AccountsMessages::onMore, [this] { onMore(); });
}

void Box_MyProfile::Started() {
    if (btnRefresh)
        btnRefresh->AddEventListener(gameObject(), AccountsMessages::onRefresh,
                                     AppMessages::onSelectionChanged);
}

void Box_MyProfile::Show() {
    HUDBox::Show();
    InitialiseData();
}

void Box_MyProfile::ShowName(FontSelector* label, const std::string& name) {
    // The label shapes a Myanmar name, Unicode or Zawgyi, and draws it in the Myanmar font.
    if (label) label->SetText(name, false, false);
}

void Box_MyProfile::InitialiseData() {
    const auto& player = GlobalVariables::Player();
    ShowName(txtName.get(), Member(player, "name"));
    if (!imgIcon) return;
    imgIcon->AssignDefault(iconAvater);
    const auto& user = GlobalVariables::User();
    std::string icon;
    // Presence is tested before indexing, because reading a missing key from a constant JSON
    // object is not allowed.
    if (user.is_object() && user.contains("images"))
        icon = Member(user["images"], "profile_icon_url_100");
    // The user's own picture URL wins; without one the player's "fb_id" is passed instead, and the
    // flag tells LoadImage which of the two it gets.
    if (!icon.empty())
        imgIcon->LoadImage(icon, false);
    else
        imgIcon->LoadImage(Member(player, "fb_id"), true);
}

void Box_MyProfile::onRefresh() {
    VD_ClientUi::Current().ShowBusy();
    // The callback holds a reference it can test, so a reply that finds no box is dropped with 0.
    engine::Ref<Box_MyProfile> self(this);
    VD_User::RefreshUserData([self](const engine::HttpResult& result) {
        return self ? self->callbackRefresh(result) : 0;
    });
}

int Box_MyProfile::callbackRefresh(const engine::HttpResult&) {
    // A failed refresh leaves the data the box already had.
    VD_ClientUi::Current().HideBusy();
    InitialiseData();
    return 0;
}

void Box_MyProfile::onMore() {
    if (Box_MoreProfile* more = Box_MoreProfile::instance()) more->Show();
}

void Box_MyProfile::onBack() {
    if (BoxCovers::CoverUp(this)) return;
    HUDBox::onBack();
    if (MainMenuManager* manager = MainMenuManager::instance())
        manager->CreateMenu(MenuType::MainMenu);
}
