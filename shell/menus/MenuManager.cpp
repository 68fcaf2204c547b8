#include "shell/menus/MenuManager.h"

#include "client/VD_Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

engine::Sequence MenuManager::Destroy(float delay) {
    co_await engine::Wait(delay);
    gameObject()->SetActive(false);
}

void MenuManager::ActivateMenu() {
    pendingObject = GetActiveObject(curMenuType);
    if (Menu* next = pendingObject.get()) {
        next->ActivateMenu();
        if (activeObject) activeObject->DestroyMenu();
        next->SetupMenu();
        activeObject = next;
    } else if (!VD_Config::bReleaseVersion) {
        engine::Log::Info(std::string(MenuTypeName(curMenuType)) + " menu type doesn't exist");
    }
}

void MenuManager::DestroyMenu() {
    if (activeObject) {
        activeObject->DestroyMenu();
        activeObject = nullptr;
    }
}

Menu* MenuManager::CreateMenu(MenuType type) {
    if (type == curMenuType) return nullptr;
    curMenuType = type;
    ActivateMenu();
    return activeObject.get();
}

Menu* MenuManager::CreateMenu(IngameMenuType type) {
    curIngameMenuType = type;
    ActivateMenu();
    return activeObject.get();
}
