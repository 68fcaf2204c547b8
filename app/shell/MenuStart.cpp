/*
 * Registers a named handler that Start invokes after a delay; the two name strings must match.
 */
#include "app/shell/MenuStart.h"

#include "shell/menus/MainMenuManager.h"

namespace app {

MenuStart::MenuStart() {
    Handle("OpenMainMenu", [] {
        if (MainMenuManager* manager = MainMenuManager::instance())
            manager->CreateMenu(MenuType::MainMenu);
    });
}

void MenuStart::Start() {
    Invoke("OpenMainMenu", 0.1f);
}

} // namespace app
