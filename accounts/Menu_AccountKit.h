#pragma once
// A small screen for phone verification: its button asks for a number and opens the
// verification page; once a number is verified the screen shows it. It has no menu type: Open
// makes it the active screen, and back returns to the main screen.

#include "client/VD_Event.h"
#include "engine/core/Singleton.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"

#include <optional>
#include <string>

class Menu_AccountKit : public Menu {
    ENGINE_COMPONENT(Menu_AccountKit)
public:
    static Menu_AccountKit* instance() {
        return engine::SceneSingleton<Menu_AccountKit>::instance();
    }

    engine::Ref<UI_Button> btnStart; // wired to "onStart"
    engine::Ref<engine::GameObject> objProfile;
    engine::Ref<FontSelector> txtPhoneNumber;

    Menu_AccountKit();
    void Open();
    void SetupMenu() override;
    void Started() override;
    void OnScriptEnable() override;
    void OnScriptDisable() override;
    void onBack() override;
    void onStart();
    void onPhoneVerified(const std::string& number);

private:
    std::optional<VD_Event<const std::string&>::Id> verified_;
};
