/*
 * Fills the player panel on start, on each later enable and on every refresh event received while
 * enabled. Start sets started_, which keeps the first enable from filling the panel too early.
 */
#include "accounts/PlayerInfoSetter.h"

#include "accounts/Box_MyProfile.h"
#include "accounts/VD_User.h"
#include "client/VD_Events.h"
#include "shell/state/GlobalVariables.h"
#include "shell/state/MyUtility.h"

void PlayerInfoSetter::Start() {
    started_ = true;
    UpdateProfile();
}

void PlayerInfoSetter::OnEnable() {
    engine::Ref<PlayerInfoSetter> self(this);
    refresh_ = VD_Events::onPlayerRefresh.Add([self](bool) {
        if (PlayerInfoSetter* p = self.get()) p->UpdateProfile();
    });
    // The first enable comes before the start, which fills the panel itself.
    if (started_) UpdateProfile();
}

void PlayerInfoSetter::OnDisable() {
    VD_Events::onPlayerRefresh.Remove(refresh_);
    refresh_ = 0;
}

void PlayerInfoSetter::UpdateProfile() {
    if (!VD_User::LoggedIn()) {
        if (txtName) txtName->SetText("GUEST", false, false);
        return;
    }
    const auto& player = GlobalVariables::Player();
    // The order of the tests matters: the key is looked up only in an object that has it, and read
    // only if it is a string. Anything else gives an empty name.
    const std::string name =
        player.is_object() && player.contains("name") && player["name"].is_string()
            ? player["name"].get<std::string>()
            : std::string();
    Box_MyProfile::ShowName(txtName.get(), name);
    if (imgIcon) {
        // The default picture goes in first, so the load that follows starts from it.
        imgIcon->AssignDefault(defaultAvater);
        imgIcon->LoadImage(MyUtility::ProfileIconURL(), false);
    }
}
