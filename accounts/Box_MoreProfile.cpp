/*
 * Wires eleven tab buttons to one method that closes the box. The constructor registers a handler
 * for each row of the table, and Started later attaches each button to the handler name in the row
 * of the same index.
 */
#include "accounts/Box_MoreProfile.h"

#include "accounts/AccountsMessages.h"
#include "shell/boxes/BoxCovers.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppMessages.h"

#include <utility>

namespace {
// Row order must match the buttons array in Started, because only the index links a button to its
// tab.
const std::pair<engine::MessageName, MoreProfileType> kTabs[] = {
    {AccountsMessages::onNotes, MoreProfileType::Notes},
    {AccountsMessages::onMyThings, MoreProfileType::MyThings},
    {AccountsMessages::onMyGifts, MoreProfileType::MyGifts},
    {AccountsMessages::onMyTransfers, MoreProfileType::MyTransfers},
    {AccountsMessages::onMyClan, MoreProfileType::MyClan},
    {AccountsMessages::onClans, MoreProfileType::Clans},
    {AccountsMessages::onReferrals, MoreProfileType::Referrals},
    {AccountsMessages::onFriends, MoreProfileType::Friends},
    {AccountsMessages::onSearchPlayers, MoreProfileType::SearchPlayers},
    {AccountsMessages::onBlockedPlayers, MoreProfileType::BlockedPlayers},
    {AccountsMessages::onLastEvents, MoreProfileType::LastEvents},
};
} // namespace

Box_MoreProfile::Box_MoreProfile() {
    for (const auto& [handler, type] : kTabs) {
        // A plain copy is taken because a structured binding cannot be captured by a lambda before
        // C++20.
        const MoreProfileType tab = type;
        Handle(handler, [this, tab] { ShowTab(tab); });
    }
}

void Box_MoreProfile::Started() {
    engine::Ref<UI_Button>* buttons[] = {&btnNotes,          &btnMyThings,  &btnMyGifts,
                                         &btnMyTransfers,    &btnMyClan,    &btnClans,
                                         &btnReferrals,      &btnFriends,   &btnSearchPlayers,
                                         &btnBlockedPlayers, &btnLastEvents};
    // The loop is bounded by the buttons, so the table needs at least as many rows. Buttons that
    // are not set are skipped.
    for (size_t i = 0; i < std::size(buttons); ++i)
        if (*buttons[i])
            (*buttons[i])
                ->AddEventListener(gameObject(), kTabs[i].first, AppMessages::onSelectionChanged);
}

void Box_MoreProfile::ShowTab(MoreProfileType) {
    Hide();
}

void Box_MoreProfile::onBack() {
    if (BoxCovers::CoverUp(this)) return;
    BottomTabBox::onBack();
}
