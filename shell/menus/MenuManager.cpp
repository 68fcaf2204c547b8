#include "shell/menus/MenuManager.h"

#include "client/VD_Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "shell/boxes/FadeManager.h"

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
        leftObject_ = nullptr;
    } else if (!VD_Config::bReleaseVersion) {
        engine::Log::Info(std::string(MenuTypeName(curMenuType)) + " menu type doesn't exist");
    }
}

void MenuManager::ShowOutsideTable(Menu& menu) {
    DestroyMenu();
    menu.ActivateMenu();
    menu.SetupMenu();
    activeObject = &menu;
}

void MenuManager::DestroyMenu() {
    if (activeObject) {
        leftObject_ = activeObject;
        leftType_ = curMenuType;
        activeObject->DestroyMenu();
        activeObject = nullptr;
    }
}

Menu* MenuManager::CreateMenu(MenuType type) {
    // Right after a tear-down the type reads None while nothing is shown: asking for None then
    // is a request for a missing screen, not for the current one.
    const bool stranded = !activeObject && leftObject_;
    if (type == curMenuType && !stranded) return nullptr;
    const MenuType shownType = curMenuType;
    curMenuType = type;
    ActivateMenu();
    if (!pendingObject) StayWhereTheUserWas(shownType);
    return activeObject.get();
}

// A switch to a screen the scene lacks must not leave the user on an empty, covered screen with
// a dead back key: the screen torn down for it comes back, and a cover put up for it goes.
void MenuManager::StayWhereTheUserWas(MenuType shownType) {
    curMenuType = shownType;
    if (Menu* left = leftObject_.get(); left && !activeObject) {
        leftObject_ = nullptr;
        curMenuType = leftType_;
        left->ActivateMenu();
        left->SetupMenu();
        activeObject = left;
    }
    // A cover that is up was found through the look-up, which keeps it.
    if (FadeManager* fade = engine::SceneSingleton<FadeManager>::kept(); fade && fade->IsShown())
        fade->Hide();
}

Menu* MenuManager::CreateMenu(IngameMenuType type) {
    curIngameMenuType = type;
    ActivateMenu();
    return activeObject.get();
}
