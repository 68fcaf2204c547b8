#pragma once
// The box that offers free credits: rate the app, share it through the device's share sheet
// (on the desktop the link goes on the clipboard), share on Facebook, invite Facebook friends,
// watch a video. Every way out of the app asks the grown-ups' gate first.

#include "client/VD_Event.h"
#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"

#include <cstdint>

class Box_EarnFreeCoins : public HUDBox {
    ENGINE_COMPONENT(Box_EarnFreeCoins)
public:
    static Box_EarnFreeCoins* instance() {
        return engine::SceneSingleton<Box_EarnFreeCoins>::instance();
    }

    engine::Ref<UI_Button> btnRateGame, btnShareOnMessenger, btnShareOnFacebook, btnInviteFriends,
        btnWatchVideo;
    engine::Ref<FontSelector> txtShareOnFacebook, txtInviteFriends;
    bool bSharing = false;
    bool bInviting = false;
    int32_t friendsInvited = 0; // reserved

    Box_EarnFreeCoins();

    void Started() override;
    void OnScriptEnable() override;
    void OnScriptDisable() override;
    using HUDBox::Show;
    void Show() override;
    void onBack() override;

    void onRateGame();
    void onShareOnMessenger();
    void onShareOnFacebook();
    void onInviteFriends();
    void onWatchVideo() {}

private:
    void ShareOnFacebookStep();
    void InviteStep();
    void OnUserRegistered();

    VD_Event<bool>::Id registered_ = 0, cancelled_ = 0;
    bool countryChecked_ = false;
    bool bWatchVideoHidden = false;
};
