#pragma once
// The manager of the main scene: each MenuType's screen, and the fade-covered switches.

#include "engine/core/Sequence.h"
#include "shell/menus/MenuManager.h"

class MainMenuManager : public MenuManager {
    ENGINE_COMPONENT(MainMenuManager)
public:
    // The one main manager; logs under the base's name when the scene has none.
    static MainMenuManager* instance();

    engine::Ref<Menu> objLoginMenu;
    engine::Ref<Menu> objLoginWithOthersMenu;
    engine::Ref<Menu> objMainMenu;
    engine::Ref<Menu> objSongsListMenu;
    engine::Ref<Menu> objSongDetailsMenu;
    engine::Ref<Menu> objAlphabetSongsMenu;
    engine::Ref<Menu> objAlphabetsMenu;

    void Awake() override;
    void Started() override;
    using MenuManager::GetActiveObject;
    Menu* GetActiveObject(MenuType type) override;

    engine::Sequence GoToMainMenu();
    engine::Sequence GoToAlphabetSongsMenu();
};
