/*
 * Finds the scene's manager and turns an in-game screen type into its screen; None, or a reference
 * left empty, gives null.
 */
#include "shell/menus/IngameMenuManager.h"

#include "engine/core/Singleton.h"

IngameMenuManager* IngameMenuManager::instance() {
    return engine::SceneSingleton<IngameMenuManager>::instance();
}

Menu* IngameMenuManager::GetActiveObject(IngameMenuType type) {
    switch (type) {
    case IngameMenuType::HUDMenu:
        return objHUDMenu.get();
    case IngameMenuType::PauseMenu:
        return objPauseMenu.get();
    case IngameMenuType::SummaryMenu:
        return objSummaryMenu.get();
    default:
        return nullptr;
    }
}
