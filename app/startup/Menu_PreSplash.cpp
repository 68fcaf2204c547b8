/*
 * Awake sets the app-wide run and screen settings first, then starts LoadSplash, which waits out
 * the delay and polls the load once a frame until it is done.
 */
#include "app/startup/Menu_PreSplash.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"

void Menu_PreSplash::Awake() {
    engine::Application::SetRunInBackground(true);
    engine::Application::SetTargetFrameRate(60);
    // Exactly 700 wide still takes the smaller mode: 1080 gives 720 by 1280, while 700 gives 450
    // by 800 at quality level 1.
    if (engine::Screen::width() > 700) {
        engine::Screen::SetResolution(720, 1280, true);
    } else {
        engine::Screen::SetQualityLevel(1, true);
        engine::Screen::SetResolution(450, 800, true);
    }
    engine::Screen::SetFullScreen(true);
    StartSequence(LoadSplash());
}

engine::Sequence Menu_PreSplash::LoadSplash() {
    co_await engine::Wait(1);
    // Must match StartupScenes::SplashName, the name the splash scene is registered under.
    auto load = engine::SceneManager::LoadSceneAsync("SplashMenu");
    while (!load->isDone()) co_await engine::NextFrame();
}
