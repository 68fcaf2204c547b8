#pragma once
// The tab box reached from the profile box. This app has none of the tabs' screens: any tab
// just closes the box.

#include "accounts/MoreProfileType.h"
#include "engine/core/Singleton.h"
#include "shell/boxes/BottomTabBox.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"

class Box_MoreProfile : public BottomTabBox {
    ENGINE_COMPONENT(Box_MoreProfile)
public:
    static Box_MoreProfile* instance() {
        return engine::SceneSingleton<Box_MoreProfile>::instance();
    }

    engine::Ref<UI_Button> btnNotes, btnMyThings, btnMyGifts, btnMyTransfers, btnMyClan, btnClans,
        btnReferrals, btnFriends, btnSearchPlayers, btnBlockedPlayers, btnLastEvents;
    engine::Ref<engine::GameObject> objNotification;
    engine::Ref<FontSelector> txtNotificationCount;

    Box_MoreProfile();
    void Started() override;
    void onBack() override;
    void ShowTab(MoreProfileType type);
};
