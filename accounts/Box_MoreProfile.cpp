#include "accounts/Box_MoreProfile.h"

#include "shell/boxes/BoxCovers.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppMessages.h"

#include <utility>

namespace {
const std::pair<const char*, MoreProfileType> kTabs[] = {
    {"onNotes", MoreProfileType::Notes},
    {"onMyThings", MoreProfileType::MyThings},
    {"onMyGifts", MoreProfileType::MyGifts},
    {"onMyTransfers", MoreProfileType::MyTransfers},
    {"onMyClan", MoreProfileType::MyClan},
    {"onClans", MoreProfileType::Clans},
    {"onReferrals", MoreProfileType::Referrals},
    {"onFriends", MoreProfileType::Friends},
    {"onSearchPlayers", MoreProfileType::SearchPlayers},
    {"onBlockedPlayers", MoreProfileType::BlockedPlayers},
    {"onLastEvents", MoreProfileType::LastEvents},
};
} // namespace

Box_MoreProfile::Box_MoreProfile() {
    for (const auto& [handler, type] : kTabs) {
        const MoreProfileType tab = type;
        Handle(handler, [this, tab] { ShowTab(tab); });
    }
}

void Box_MoreProfile::Started() {
    engine::Ref<UI_Button>* buttons[] = {&btnNotes,          &btnMyThings,  &btnMyGifts,
                                         &btnMyTransfers,    &btnMyClan,    &btnClans,
                                         &btnReferrals,      &btnFriends,   &btnSearchPlayers,
                                         &btnBlockedPlayers, &btnLastEvents};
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
