/*
 * Decides when to ask for a store rating and remembers the answer. Show counts requests in
 * VD_Profile, and both answers set the same AlreadyRated flag, which keeps the box from coming up
 * again.
 */
#include "accounts/Box_Ratings.h"

#include "accounts/AccountsMessages.h"
#include "catalog/Config_Links.h"
#include "engine/core/Application.h"
#include "profile/VD_Profile.h"
#include "shell/boxes/BoxCovers.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppMessages.h"
#include "shell/state/MyUtility.h"

Box_Ratings::Box_Ratings() {
    Handle(AccountsMessages::onRate, [this] { onRate(); });
    Handle(AccountsMessages::onNever, [this] { onNever(); });
}

void Box_Ratings::Started() {
    if (txtTitle) txtTitle->SetText(MyUtility::TextWith("ID_RatingMessage", "1000"), false, false);
    if (btnRate)
        btnRate->AddEventListener(gameObject(), AccountsMessages::onRate,
                                  AppMessages::onSelectionChanged);
    if (btnNever)
        btnNever->AddEventListener(gameObject(), AccountsMessages::onNever,
                                   AppMessages::onSelectionChanged);
}

void Box_Ratings::Show() {
    VD_Profile::RatingsShowCount(VD_Profile::RatingsShowCount() + 1);
    // From a count of 0, requests one to five only raise it; the sixth makes it 6, resets it to 0
    // and shows the box. Once the flag is set, the count still rises but nothing is shown.
    if (VD_Profile::RatingsShowCount() > 5 && !VD_Profile::AlreadyRated()) {
        VD_Profile::RatingsShowCount(0);
        HUDBox::Show();
    }
}

void Box_Ratings::onRate() {
    // The store is outside the child's part: a grown-up confirms before anything is remembered.
    engine::Ref<Box_Ratings> self(this);
    Box_ParentalGate::Ask([self] {
        // If the box is gone when the gate is answered, neither the flag is set nor the store
        // opened.
        if (!self) return;
        self->HUDBox::onEnter();
        VD_Profile::AlreadyRated(true);
        self->Hide();
        engine::Application::OpenURL(Config_Links::GetStoreLink());
    });
}

void Box_Ratings::onNever() {
    Hide();
    // Refusing needs no gate, as it does not leave the app.
    VD_Profile::AlreadyRated(true);
}

void Box_Ratings::onBack() {
    if (BoxCovers::CoverUp(this)) return;
    HUDBox::onBack();
}
