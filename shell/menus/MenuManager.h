#pragma once
// The base of the screen managers: switches the active screen, running the screens' tear-down
// and set-up in a fixed order.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "shell/menus/IngameMenuType.h"
#include "shell/menus/Menu.h"
#include "shell/state/MenuType.h"

class MenuManager : public engine::Behaviour {
    ENGINE_COMPONENT(MenuManager)
public:
    MenuType curMenuType = MenuType::None;
    IngameMenuType curIngameMenuType = IngameMenuType::None;
    engine::Ref<Menu> activeObject;
    engine::Ref<Menu> pendingObject;

    void Start() override {
        Initialise();
        Started();
    }
    void OnEnable() override { OnScriptEnable(); }
    void OnDisable() override { onScriptDisable(); }

    virtual void CreateBusyIndicatorBox() {}
    virtual Menu* GetActiveObject(MenuType) { return nullptr; }
    virtual Menu* GetActiveObject(IngameMenuType) { return nullptr; }
    virtual void Started() {}
    virtual void OnScriptEnable() {}
    virtual void onScriptDisable() {}
    virtual void DeactivateMenus() {}
    virtual void OnParentalControlMessage(int) {}
    virtual void Initialise() {}
    virtual engine::Sequence Destroy(float delay);
    virtual void ActivateMenu();
    virtual void DestroyMenu();
    // Shows a screen that has no place in the table as the active one, the way ActivateMenu shows
    // one that has, so that the next switch tears it down.
    void ShowOutsideTable(Menu& menu);
    virtual Menu* CreateMenu(MenuType type);
    virtual Menu* CreateMenu(IngameMenuType type);

private:
    void StayWhereTheUserWas(MenuType shownType);

    // The screen the last tear-down took away, until another one is shown: a switch to a
    // missing screen brings it back.
    engine::Ref<Menu> leftObject_;
    MenuType leftType_ = MenuType::None;
};
