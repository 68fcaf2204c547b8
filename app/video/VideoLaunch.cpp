/*
 * Starts the full-screen video from outside the menus: it finds the main menu manager in the
 * current world and runs its video sequence. The deferred form polls from an end-of-frame hook
 * until a screen is active and no fade is shown, then opens once and removes its hook. No object
 * is held between calls, since each call looks up the manager or screen afresh.
 */
#include "app/video/VideoLaunch.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "shell/boxes/FadeManager.h"
#include "shell/menus/MainMenuManager.h"
#include "songs/video/Menu_VideoFullScreen.h"

#include <memory>

namespace app::VideoLaunch {
namespace {

// Looked up without the singleton's warning: asking every frame before the scene is there is
// expected.
MainMenuManager* Manager() {
    engine::World* world = engine::World::Current();
    return world ? world->FindObjectOfType<MainMenuManager>() : nullptr;
}

} // namespace

bool Open(const std::string& path, std::string& error) {
    MainMenuManager* manager = Manager();
    if (!manager || !manager->objVideoFullScreenMenu) {
        error = "the main scene, with its video screen, is not loaded";
        return false;
    }
    engine::Log::Info("Playing the video " + path);
    manager->StartSequence(manager->GoToVideoMenu(path));
    return true;
}

void OpenWhenReady(engine::FrameLoop& loop, std::string path) {
    // The id is known only once AddHook returns, so the lambda shares a pointer to it that is
    // filled in afterwards. The loop is captured by reference and must outlive the hook.
    auto hook = std::make_shared<engine::FrameLoop::HookId>(0);
    *hook = loop.AddHook(engine::FrameLoop::Hook::EndOfFrame, [&loop, hook, path] {
        MainMenuManager* manager = Manager();
        if (!manager || !manager->activeObject) return;
        // The first screen's own fade has ended.
        if (FadeManager* fade = engine::World::Current()->FindObjectOfType<FadeManager>();
            fade && fade->IsShown())
            return;
        std::string error;
        Open(path, error);
        loop.RemoveHook(*hook);
    });
}

bool Playing() {
    engine::World* world = engine::World::Current();
    auto* screen = world ? world->FindObjectOfType<Menu_VideoFullScreen>() : nullptr;
    return screen && screen->mediaPlayer && screen->mediaPlayer->isPlaying();
}

} // namespace app::VideoLaunch
