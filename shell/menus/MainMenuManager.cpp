/*
 * Maps menu types to the main scene's screens and runs the fade-covered switches between them. A
 * switch is a coroutine: put the cover up, wait, tear the old screen down and create the new one,
 * wait again, take the cover off. FadeManager is looked up anew after the waits, and without one
 * the switch still happens, just uncovered.
 */
#include "shell/menus/MainMenuManager.h"

#include "client/VD_NativeWrapper.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/World.h"
#include "shell/boxes/FadeManager.h"
#include "shell/input/AppMessages.h"

// Gives null with a warning when there is no manager; Menu relies on that to skip a switch or turn
// to the in-game manager. The scene is searched first so that the singleton look-up runs only when
// a manager was found.
MainMenuManager* MainMenuManager::instance() {
    if (auto* kept = engine::SceneSingleton<MainMenuManager>::kept()) return kept;
    engine::World* world = engine::World::Current();
    if (!world || !world->FindObjectOfType<MainMenuManager>(true)) {
        engine::Log::Warning("Could not locate an MenuManager object. \n You have to have exactly "
                             "one MenuManager in the scene.");
        return nullptr;
    }
    return engine::SceneSingleton<MainMenuManager>::instance();
}

void MainMenuManager::Awake() {
    engine::Application::SetRunInBackground(true);
    engine::Application::SetTargetFrameRate(60);
    VD_NativeWrapper::Initialise("lorra_venn", "lorra_venn");
}

void MainMenuManager::Started() {
    DeactivateMenus();
    Initialise();
}

// A null result, from an unlisted type or an unassigned screen, makes MenuManager::CreateMenu
// bring back the screen that was torn down.
Menu* MainMenuManager::GetActiveObject(MenuType type) {
    switch (type) {
    case MenuType::LoginMenu:
        return objLoginMenu.get();
    case MenuType::LoginWithOthersMenu:
        return objLoginWithOthersMenu.get();
    case MenuType::MainMenu:
        return objMainMenu.get();
    case MenuType::SongsListMenu:
        return objSongsListMenu.get();
    case MenuType::SongDetailsMenu:
        return objSongDetailsMenu.get();
    case MenuType::AlphabetSongsMenu:
        return objAlphabetSongsMenu.get();
    case MenuType::AlphabetsMenu:
        return objAlphabetsMenu.get();
    case MenuType::VideoFullScreenMenu:
        return objVideoFullScreenMenu.get();
    default:
        return nullptr;
    }
}

engine::Sequence MainMenuManager::GoToMainMenu() {
    if (FadeManager* fade = FadeManager::instance()) fade->Show();
    co_await engine::Wait(0.3f);
    DestroyMenu();
    CreateMenu(MenuType::MainMenu);
    co_await engine::Wait(0.3f);
    if (FadeManager* fade = FadeManager::instance()) fade->Hide();
}

engine::Sequence MainMenuManager::GoToAlphabetSongsMenu() {
    if (FadeManager* fade = FadeManager::instance()) fade->Show();
    co_await engine::Wait(0.5f);
    DestroyMenu();
    CreateMenu(MenuType::AlphabetSongsMenu);
    co_await engine::Wait(0.3f);
    if (FadeManager* fade = FadeManager::instance()) fade->Hide();
}

// The path is passed by value because the coroutine uses it after its first wait, when a caller's
// string may be gone.
engine::Sequence MainMenuManager::GoToVideoMenu(std::string streamingPath) {
    if (FadeManager* fade = FadeManager::instance()) fade->Show();
    co_await engine::Wait(0.3f);
    DestroyMenu();
    CreateMenu(MenuType::VideoFullScreenMenu);
    if (Menu* screen = objVideoFullScreenMenu.get()) {
        const engine::Arg path = streamingPath;
        screen->RunHandler(AppMessages::PlayVideo, &path);
    }
    co_await engine::Wait(0.3f);
    if (FadeManager* fade = FadeManager::instance()) fade->Hide();
}
