/*
 * Runs the box of free-credit offers, whose buttons send their messages to the box's own game
 * object. The rating, sharing and inviting handlers pass their action to the parental gate as a
 * callback. A Facebook action without a login sets bSharing or bInviting and starts the login;
 * OnUserRegistered then repeats the waiting step. The login events are subscribed from
 * OnScriptEnable to OnScriptDisable.
 */
#include "social/Box_EarnFreeCoins.h"

#include "catalog/Config_Links.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "engine/core/Application.h"
#include "shell/boxes/BoxCovers.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppMessages.h"
#include "shell/state/FacebookSignIn.h"
#include "shell/state/MyUtility.h"
#include "social/SocialMessages.h"
#include "text/Localisation.h"

#include <string>

// These are the names that Started gives to the buttons, so a new button needs an entry in both
// places.
Box_EarnFreeCoins::Box_EarnFreeCoins() {
    Handle(SocialMessages::onRateGame, [this] { onRateGame(); });
    Handle(SocialMessages::onShareOnMessenger, [this] { onShareOnMessenger(); });
    Handle(AppMessages::onShareOnFacebook, [this] { onShareOnFacebook(); });
    Handle(SocialMessages::onInviteFriends, [this] { onInviteFriends(); });
    Handle(SocialMessages::onWatchVideo, [this] { onWatchVideo(); });
}

void Box_EarnFreeCoins::Started() {
    // The pairs refer to the button members themselves, and a button that isn't set is skipped
    // below.
    const std::pair<engine::Ref<UI_Button>&, engine::MessageName> buttons[] = {
        {btnRateGame, SocialMessages::onRateGame},
        {btnShareOnMessenger, SocialMessages::onShareOnMessenger},
        {btnShareOnFacebook, AppMessages::onShareOnFacebook},
        {btnInviteFriends, SocialMessages::onInviteFriends},
        {btnWatchVideo, SocialMessages::onWatchVideo}};
    for (const auto& [button, handler] : buttons)
        if (button)
            button->AddEventListener(gameObject(), handler, AppMessages::onSelectionChanged);
}

void Box_EarnFreeCoins::OnScriptEnable() {
    HUDBox::OnScriptEnable();
    // The event callbacks hold a Ref, so an event that fires after the box is gone does nothing.
    engine::Ref<Box_EarnFreeCoins> self(this);
    registered_ = VD_Events::onUserRegistered.Add([self](bool) {
        if (Box_EarnFreeCoins* box = self.get()) box->OnUserRegistered();
    });
    // A sign-in that ends without a user leaves nothing waiting.
    cancelled_ = VD_Events::onCancelledLogin.Add([self](bool) {
        if (Box_EarnFreeCoins* box = self.get()) box->bSharing = box->bInviting = false;
    });
}

void Box_EarnFreeCoins::OnScriptDisable() {
    HUDBox::OnScriptDisable();
    // The ids from Add identify the box's own callbacks. Without the removal, each new enabling
    // would stack another pair on the events.
    VD_Events::onUserRegistered.Remove(registered_);
    VD_Events::onCancelledLogin.Remove(cancelled_);
    registered_ = cancelled_ = 0;
}

void Box_EarnFreeCoins::Show() {
    HUDBox::Show();
    // Asked when the box is first seen rather than at the scene's start: the device is asked
    // nothing before it is needed.
    if (!countryChecked_) {
        countryChecked_ = true;
        // Only the exact code "mm" hides the button; another answer, an empty one included, leaves
        // it as it is. The result is kept, so later calls of Show don't ask the device again.
        bWatchVideoHidden = VD_NativeWrapper::NetworkCountryISO() == "mm";
    }
    if (btnWatchVideo && bWatchVideoHidden) btnWatchVideo->gameObject()->SetActive(false);
    if (txtShareOnFacebook)
        txtShareOnFacebook->SetText(MyUtility::TextWith("ID_Free_FBShare", "50000"), false, false);
    if (txtInviteFriends)
        txtInviteFriends->SetText(MyUtility::TextWith("ID_Free_FBInvite", "5000"), false, false);
}

void Box_EarnFreeCoins::onBack() {
    // When CoverUp returns true the back press ends here, and the base box doesn't handle it.
    if (BoxCovers::CoverUp(this)) return;
    HUDBox::onBack();
}

void Box_EarnFreeCoins::onRateGame() {
    Box_ParentalGate::Ask([] { engine::Application::OpenURL(Config_Links::GetStoreLink()); });
}

void Box_EarnFreeCoins::onShareOnMessenger() {
    Box_ParentalGate::Ask([] {
        const Localisation* loc = Localisation::instance();
        // Without a Localisation instance the text id itself becomes the subject. The language is
        // passed explicitly for this text.
        const std::string subject =
            loc ? loc->GetText("ID_SharingMessage", ELanguage::Myanmar_Zawgyi)
                : std::string("ID_SharingMessage");
        // Off Android the clipboard gets the subject, a line break and the link, and the toast
        // appears only if that write succeeds.
        const std::string link = Config_Links::GetStoreLink();
        // Neither the share sheet nor the clipboard tells whether anything was shared, so this
        // share earns no reward: the share bonus is for a share that is known to be completed.
        if (VD_NativeWrapper::IsAndroid())
            VD_NativeWrapper::Share(link, subject, "", {}, "text/plain", true, subject);
        else if (engine::Application::SetClipboardText(subject + "\n" + link))
            VD_ClientUi::Current().ShowToast("ID_LinkCopied", true);
    });
}

void Box_EarnFreeCoins::onShareOnFacebook() {
    // The gate may answer after the box is gone, so the callback checks a Ref before it goes on.
    engine::Ref<Box_EarnFreeCoins> self(this);
    Box_ParentalGate::Ask([self] {
        if (self) self->ShareOnFacebookStep();
    });
}

// Can run twice for one tap: first from the gate, where it starts the login, then from
// OnUserRegistered, where it shares if the login is there. If it still isn't, the flag is set
// again and another login starts.
void Box_EarnFreeCoins::ShareOnFacebookStep() {
    if (FacebookSignIn::LoggedIn()) {
        FacebookSignIn::Share("ID_Marlo", "ID_SharingMessage");
        return;
    }
    // Set before Login, so that an event fired during that call already finds the share waiting.
    bSharing = true;
    FacebookSignIn::Login();
}

void Box_EarnFreeCoins::onInviteFriends() {
    engine::Ref<Box_EarnFreeCoins> self(this);
    Box_ParentalGate::Ask([self] {
        if (self) self->InviteStep();
    });
}

// Follows the same two passes as ShareOnFacebookStep, with bInviting as its flag.
void Box_EarnFreeCoins::InviteStep() {
    if (FacebookSignIn::LoggedIn()) {
        FacebookSignIn::Invite("ID_Marlo", "ID_SharingMessage");
        return;
    }
    bInviting = true;
    FacebookSignIn::Login();
}

// The flag is cleared before the step runs because the step may set it again; clearing it
// afterwards would lose that request. One event resumes one action, sharing first: with both flags
// set, the invitation waits for the next event.
void Box_EarnFreeCoins::OnUserRegistered() {
    if (bSharing) {
        bSharing = false;
        ShareOnFacebookStep();
    } else if (bInviting) {
        bInviting = false;
        InviteStep();
    }
}
