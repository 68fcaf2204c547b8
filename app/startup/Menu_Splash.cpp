#include "app/startup/Menu_Splash.h"

#include "client/AndroidPermissions.h"
#include "client/VD_NativeWrapper.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "profile/PlayerProfile.h"

#include <algorithm>

Menu_Splash::Menu_Splash() {
    bDisableBackButton = true;
    bHideAtStart = true;
}

void Menu_Splash::Awake() {
    VD_NativeWrapper::Initialise("lorra_venn", "lorra_venn");
    const int width = engine::Screen::width();
    // A width of 1300 is left alone. 1536 by 2048 becomes 1075 by 1433, since 1075.2 and 1433.6
    // lose their fractions; scaling both sides alike keeps the shape.
    if (width > 1300) {
        // The factor is a 32-bit float, and each product is truncated.
        const int height = engine::Screen::height();
        engine::Screen::SetResolution(static_cast<int>(static_cast<float>(width) * 0.7f),
                                      static_cast<int>(static_cast<float>(height) * 0.7f), true);
    }
}

void Menu_Splash::Start() {
    CheckPermissions();
    // Before anything else of the start reads the profile; only a store that answered.
    if (PlayerProfile::IsFirstRun()) PlayerProfile::ClearSavedData();
    StartSequence(LoadMainScene());
}

void Menu_Splash::CheckPermissions() {
    using Status = AndroidPermissions::StatusResponse;
    constexpr std::string_view permission = AndroidPermissions::Permissions::READ_PHONE_STATE;
    const int32_t status = VD_NativeWrapper::GetPermissionStatus(permission);
    if (status == static_cast<int32_t>(Status::PERMISSION_RESPONSE_GRANTED)) return;
    // Logged for every status but granted, even when the status does not allow a request and none
    // is sent.
    engine::Log::Info(
        "Requesting a new permission request since it's not granted yet : READ_PHONE_STATE");
    // The answer comes later as a permission reply; the start goes on meanwhile.
    if (status == static_cast<int32_t>(Status::PERMISSION_RESPONSE_CAN_REQUEST))
        VD_NativeWrapper::RequestPermission(permission);
}

engine::Sequence Menu_Splash::LoadMainScene() {
    auto load = engine::SceneManager::LoadSceneAsync("Menu");
    // The preparation takes a few frames here: the bar follows it at a pace the eye can see,
    // never ahead of it, and the main scene replaces the splash once the bar has got there.
    load->allowSceneActivation = false;
    float shown = 0;
    while (!load->isDone()) {
        shown =
            std::min(load->progress(), shown + engine::Time::unscaledDeltaTime() / BarFillSeconds);
        if (progressBar) progressBar->SetAmount(shown);
        if (load->readyToActivate() && shown >= load->progress()) load->allowSceneActivation = true;
        co_await engine::NextFrame();
    }
}
