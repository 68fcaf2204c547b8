/*
 * Extends the profile box with account details, phone panels, version data and the logout flow.
 * Showing it fills the fields from the records at hand, then starts a refresh whose callback fills
 * them once more. Logout passes through the parental gate, a confirmation message, the server call
 * and finally callbackLogout, which clears the local account state. The phone buttons share one
 * path: the gate, then the phone-number box with this object as listener.
 */
#include "accounts/Box_MyProfileExtended.h"

#include "accounts/AccountsMessages.h"
#include "accounts/Box_PhoneNumber.h"
#include "accounts/VD_Player.h"
#include "accounts/VD_User.h"
#include "client/ClientMessages.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_FailureText.h"
#include "client/VD_NativeWrapper.h"
#include "client/VD_Resource.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "profile/PlayerProfile.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/state/FacebookSignIn.h"
#include "shell/state/GlobalVariables.h"

#include <sstream>

Box_MyProfileExtended::Box_MyProfileExtended() {
    Handle(AccountsMessages::onLogout, [this] { onLogout(); });
    Handle<int32_t>(ClientMessages::onMessageBoxOKClicked,
                    [this](int32_t c) { onMessageBoxOKClicked(c); });
    // The logout question also offers Cancel; that answer is accepted and changes nothing.
    Handle<int32_t>(ClientMessages::onMessageBoxCancelledClicked, [](int32_t) {});
    const std::pair<engine::MessageName, const char*> phones[] = {
        {AccountsMessages::onVerifyOoredoo, "Ooredoo"},
        {AccountsMessages::onVerifyTelenor, "Telenor"},
        {AccountsMessages::onVerifyMPT, "MPT"},
        {AccountsMessages::onVerifyMytel, "Mytel"}};
    // The init-capture copies the pointer, not the array row. The names are string literals, so
    // the pointer stays valid after the local array is gone.
    for (const auto& [handler, name] : phones)
        Handle(handler, [this, carrier = name] { onVerifyPhone(carrier); });
}

void Box_MyProfileExtended::Started() {
    // The base method wires the refresh button, so it has to run as well.
    Box_MyProfile::Started();
    if (btnLogout)
        btnLogout->AddEventListener(gameObject(), AccountsMessages::onLogout,
                                    AppMessages::onSelectionChanged);
    // The pairs hold references to the button members, so the loop works on the members themselves
    // without copying them.
    const std::pair<engine::Ref<UI_Button>&, engine::MessageName> panels[] = {
        {btnVerifyOoredoo, AccountsMessages::onVerifyOoredoo},
        {btnVerifyTelenor, AccountsMessages::onVerifyTelenor},
        {btnVerifyMPT, AccountsMessages::onVerifyMPT},
        {btnVerifyMyTel, AccountsMessages::onVerifyMytel}};
    for (const auto& [button, handler] : panels)
        if (button)
            button->AddEventListener(gameObject(), handler, AppMessages::onSelectionChanged);
}

void Box_MyProfileExtended::Show() {
    Box_MyProfile::Show();
    // The box is already filled from the stored records, so the player has something to read while
    // the server answers.
    onRefresh();
}

namespace {
void SetPlain(const engine::Ref<FontSelector>& label, const std::string& text) {
    // Numbers and codes: the English font, never looked up.
    if (!label) return;
    label->bManualLanguage = true;
    label->SetText(text, false, ELanguage::English, false);
}

std::string NumberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

void Box_MyProfileExtended::InitialiseData() {
    Box_MyProfile::InitialiseData();
    const auto& player = GlobalVariables::Player();
    // Without a player record only the base part is filled; the labels and panels below keep their
    // former state.
    if (!player.is_object()) return;
    // An empty object stands in for a missing user record, so the phone fields can still be read.
    // This local must outlive the operator table, which refers to its strings.
    const VD_User user(GlobalVariables::User().is_object() ? GlobalVariables::User()
                                                           : VD_JObject::object());
    // One row joins an operator's widgets with its number and verified flag. All but the flag are
    // references, so a row is only valid inside this method.
    struct Operator {
        engine::Ref<FontSelector>& label;
        engine::Ref<engine::GameObject>& panel;
        engine::Ref<engine::GameObject>& verifiedMark;
        const std::string& number;
        bool verified;
    };
    const Operator operators[] = {
        {txtPhNoOoredoo, objOoredoo, objVerifiedOoredoo, user.ph_ooredoo, user.ph_ooredoo_verified},
        {txtPhNoTelenor, objTelenor, objVerifiedTelenor, user.ph_telenor, user.ph_telenor_verified},
        {txtPhNoMPT, objMPT, objVerifiedMPT, user.ph_mpt, user.ph_mpt_verified},
        {txtPhNoMyTel, objMyTel, objVerifiedMyTel, user.ph_mytel, user.ph_mytel_verified}};
    // All panels and marks are hidden before any is shown. Merging the two loops would let a later
    // row hide a widget that an earlier row had just shown, if both were given the same one.
    for (const auto& op : operators) {
        if (op.panel) op.panel->SetActive(false);
        if (op.verifiedMark) op.verifiedMark->SetActive(false);
    }
    for (const auto& op : operators) {
        // The label gets its text even when the panel stays hidden: the number decides the panel,
        // while the verified flag alone decides the mark.
        SetPlain(op.label, op.number.empty() ? NoNumber : op.number);
        if (!op.number.empty() && op.panel) op.panel->SetActive(true);
        if (op.verified && op.verifiedMark) op.verifiedMark->SetActive(true);
    }
    int32_t traced = 0;
    // Each string in the list counts as one, repeats included, and entries of other types are
    // ignored. A list of two strings and a number gives "2 / 33"; a missing list gives "0 / 33".
    if (auto data = player.find("custom_data"); data != player.end() && data->is_object())
        if (auto list = data->find("traced_letters"); list != data->end() && list->is_array())
            for (const auto& letter : *list) traced += letter.is_string() ? 1 : 0;
    SetPlain(txtTraced, std::to_string(traced) + " / " + std::to_string(TraceableLetters));
    SetPlain(txtVersion, VD_NativeWrapper::GetCurAppVersion());
    SetPlain(txtBundleCode, NumberText(VD_NativeWrapper::GetCurAppBundleVersion()));
    SetPlain(txtDeviceID, VD_NativeWrapper::DeviceID());
    SetPlain(txtBuildCode,
             NumberText(VD_Config::instance() ? VD_Config::instance()->curBundleVersion : 0));
    SetPlain(txtLocation, VD_NativeWrapper::NetworkCountryISO());
    const VD_Player shown(player);
    SetPlain(txtEmail, shown.email);
    SetPlain(txtFBID, shown.fb_id);
    SetPlain(txtGender, shown.gender);
}

void Box_MyProfileExtended::onLogout() {
    engine::Ref<Box_MyProfileExtended> self(this);
    Box_ParentalGate::Ask([self] {
        // The box may be gone by the time the gate is answered; then no question is asked. An OK
        // comes back to this box as onMessageBoxOKClicked with LogoutCode.
        if (!self) return;
        VD_ClientUi::Current().ShowMessage("ID_Warning", "ID_LogoutMessage", VD_ClientUi::OK_CANCEL,
                                           LogoutCode, self.get(), true);
    });
}

void Box_MyProfileExtended::onMessageBoxOKClicked(int32_t code) {
    // The handler is shared by message boxes in general, so any other answer code is ignored.
    if (code != LogoutCode) return;
    VD_ClientUi::Current().ShowBusy();
    engine::Ref<Box_MyProfileExtended> self(this);
    VD_User::Logout([self](const engine::HttpResult& result) {
        return self ? self->callbackLogout(result) : 0;
    });
}

int Box_MyProfileExtended::callbackLogout(const engine::HttpResult& result) {
    VD_ClientUi& ui = VD_ClientUi::Current();
    ui.HideBusy();
    // The code stays -1 when the request itself failed, so that case and a refusal by the server
    // both lead to the error message. Only 200 skips it.
    int code = -1;
    if (!result.hasError()) VD_Resource::LoadJData(result.text(), code);
    if (code != 200) {
        const VD_FailureText::Told told = VD_FailureText::Of(result, "Logout");
        StartSequence(ShowWhenFree("ID_Error", told.text, true));
    }
    // Signed out here whatever the server said: the first-run state, the login screen.
    HUDBox::Hide();
    if (MainMenuManager* manager = MainMenuManager::instance()) {
        // The current menu is removed before the login menu is created.
        manager->DestroyMenu();
        manager->CreateMenu(MenuType::LoginMenu);
    }
    GlobalVariables::bUpdatedChecked = false;
    PlayerProfile::ClearSavedData();
    ui.ForgetPlayer();
    ui.ForgetUser();
    FacebookSignIn::Logout();
    return 0;
}

// Title and text are taken by value because the sequence goes on after callbackLogout has returned
// and its local strings are gone.
engine::Sequence Box_MyProfileExtended::ShowWhenFree(std::string title, std::string text,
                                                     bool localise) {
    // The logout question may still be closing; a message shown meanwhile would be dropped.
    co_await engine::WaitUntil([] {
        const Box_Message* box = Box_Message::instance();
        // A scene without a message box counts as free, so the wait cannot hang on a missing one.
        return !box || !box->bActive;
    });
    VD_ClientUi::Current().ShowMessage(title, text, VD_ClientUi::OK, 0, nullptr, localise);
}

void Box_MyProfileExtended::onVerifyPhone(const std::string& operatorName) {
    // Every operator's number goes through the one phone box, which asks for it and then runs
    // the verification page.
    engine::Ref<engine::GameObject> self(gameObject());
    Box_ParentalGate::Ask([self] {
        if (Box_PhoneNumber* box = Box_PhoneNumber::instance()) box->Open(self.get());
    });
}
