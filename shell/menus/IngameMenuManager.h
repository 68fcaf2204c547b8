/*
 * Holds a play scene's three screens and looks them up by type; the base's Start runs Started here
 * once Initialise has returned.
 */
#pragma once
// The manager of a play scene's screens.

#include "shell/menus/MenuManager.h"

class IngameMenuManager : public MenuManager {
    ENGINE_COMPONENT(IngameMenuManager)
public:
    static IngameMenuManager* instance();

    engine::Ref<Menu> objHUDMenu;
    engine::Ref<Menu> objPauseMenu;
    engine::Ref<Menu> objSummaryMenu;

    void Started() override {
        DeactivateMenus();
        MenuManager::ActivateMenu();
    }
    using MenuManager::GetActiveObject;
    Menu* GetActiveObject(IngameMenuType type) override;
};
