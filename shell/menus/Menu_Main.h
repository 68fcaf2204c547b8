#pragma once
// The main screen: the five content categories, the background music that follows the
// screen's appearance, and the quit question on the back key.

#include "client/AndroidPermissionRequestResult.h"
#include "client/VD_Event.h"
#include "client/VD_Resource.h"
#include "engine/core/Singleton.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/UI_Button.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class Menu_Main : public Menu {
    ENGINE_COMPONENT(Menu_Main)
public:
    static Menu_Main* instance() { return engine::SceneSingleton<Menu_Main>::instance(); }

    // Answer codes of the questions this screen asks.
    static constexpr int32_t QuitCode = 1;
    static constexpr int32_t FacebookCode = 2;
    static constexpr int32_t PermissionsCode = 3;

    engine::Ref<UI_Button> btnShareOnFacebook;
    engine::Ref<UI_Button> btnProfile;
    engine::Ref<UI_Button> btnSettings;
    engine::Ref<UI_Button> btnMoreGames;
    engine::Ref<UI_Button> btnHelp;
    engine::Ref<UI_Button> btnAlphabets;
    engine::Ref<UI_Button> btnSongs;
    engine::Ref<UI_Button> btnPoems;
    engine::Ref<UI_Button> btnAlphabetSongs;
    engine::Ref<UI_Button> btnEnglishSongs;
    bool bMessageBoxShowing = false;
    bool bSharing = false;

    Menu_Main();

    void Started() override;
    void OnScriptEnable() override;
    void OnScriptDisable() override;
    // Logs the results and, when one may never be asked again, offers the settings page.
    void OnAndroidPermissionCallback(const std::vector<AndroidPermissionRequestResult>& results);
    void SetupMenu() override;
    void DestroyMenu() override;
    void Hide() override;
    void onBack() override;

    void onSongs();
    void onPoems();
    void onEnglishSongs();
    void onAlphabetSongs();
    void onAlphabets();
    void onMessageBoxOKClicked(int32_t code);
    void onMessageBoxCancelledClicked(int32_t code);

    // The combined status request that carries the version check (hours for the daily bonus,
    // the hourly bonus and the daily quest, country code). The account records send it; the
    // main scene installs them here, since the shell cannot reach them.
    static inline std::function<void(int32_t, int32_t, int32_t, std::string_view,
                                     VD_Resource::Callback)>
        checkApplication;
    // Once per run for a signed-in user: asks whether the server has a newer bundle code.
    void CheckForNewerVersion();
    // The check's reply: a newer version is logged and offered through `showNewerVersion`.
    static int OnApplicationChecked(const engine::HttpResult& result);
    // Opens the newer-version prompt; the main scene installs it (the box lives above the shell).
    static inline std::function<void()> showNewerVersion;

private:
    VD_Event<const std::vector<AndroidPermissionRequestResult>&>::Id permissions_ = 0;
};
