#pragma once
// The base of every full-screen page: a panel whose root carries a canvas group, its content as
// direct children. The menu manager makes one screen the active one at a time.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "shell/animators/ItemAnimator.h"
#include "shell/menus/IngameMenuType.h"
#include "shell/state/MenuType.h"
#include "shell/widgets/UI_Button.h"

#include <string>
#include <vector>

class Menu : public engine::Behaviour {
    ENGINE_COMPONENT(Menu)
public:
    engine::Ref<UI_Button> btnBack;
    bool bDisableBackButton = true;
    bool bHideAtStart = true;
    std::vector<engine::Ref<ItemAnimator>> itemAnimators;
    engine::Ref<engine::GameObject> mainTransform;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::CanvasGroup> panel;
    bool bActive = false;
    // Set by a screen whose data arrives later; CheckForDataLoaded waits for it.
    bool bDataLoaded = false;

    Menu();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override { OnScriptEnable(); }
    void OnDisable() override { OnScriptDisable(); }

    virtual void Awaked() {}
    virtual void Activate() {}
    virtual void Deactivate() { bActive = false; }
    virtual void ActivateMenu();
    virtual void SetupMenu();
    virtual void DestroyMenu();
    virtual void Started();
    virtual void OnScriptEnable() {}
    virtual void OnScriptDisable() {}
    virtual void Show();
    virtual void Hide();
    virtual engine::Sequence CheckForDataLoaded();
    virtual void onBack();
    virtual void CreateNextMenu(MenuType type);
    virtual void CreatePreviousMenu(IngameMenuType type);
    virtual void CreatePreviousMenu(MenuType type);
    virtual void CreateNextMenu(IngameMenuType type);
    virtual void CreateMainMenu();
    virtual void CreateLastMenu();
    virtual engine::Sequence LoadMenu();
    virtual void LoadGame(const std::string& levelName);

    void SetActive() { bActive = true; }
    void CheckMenuActive();
    void SetUnActive();
    engine::Sequence RestartLevel();

protected:
    void SetPanelInput(bool on);
    void FadePanel(float from, float to, float delay);
};
