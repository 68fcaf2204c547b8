#pragma once
// The manager of the main scene: each MenuType's screen, and the fade-covered switches.

#include "engine/core/Sequence.h"
#include "shell/menus/MenuManager.h"

#include <string>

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
    // A screen that plays a video when asked by the handler "PlayVideo" (a path or address).
    engine::Ref<Menu> objVideoFullScreenMenu;

    void Awake() override;
    void Started() override;
    using MenuManager::GetActiveObject;
    Menu* GetActiveObject(MenuType type) override;

    engine::Sequence GoToMainMenu();
    engine::Sequence GoToAlphabetSongsMenu();
    // Fades over to the full-screen video screen and plays `streamingPath` there.
    engine::Sequence GoToVideoMenu(std::string streamingPath);
};
