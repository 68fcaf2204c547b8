#pragma once
// The start-up scenes: the pre-splash scene, which fixes the screen mode, and the splash scene
// "SplashMenu", which loads the main scene behind a progress bar. Each carries a resources
// manager, so whichever runs first makes the persistent resources object.

#include "app/look/ShellArt.h"
#include "app/startup/Menu_PreSplash.h"
#include "app/startup/Menu_Splash.h"
#include "client/ClientSettings.h"
#include "engine/core/Ref.h"
#include "engine/pool/Prefab.h"

#include <memory>

namespace app {

class StartupScenes {
public:
    static constexpr const char* PreSplashName = "PreSplash";
    static constexpr const char* SplashName = "SplashMenu";

    // The persistent resources object: the app-wide singletons with the build's values.
    static engine::Prefab ResourcesTemplate(const ClientSettings& settings);

    // Build a scene into the current world.
    static engine::Ref<Menu_PreSplash> BuildPreSplash(const ShellArt& art,
                                                      const engine::Prefab& resources);
    static engine::Ref<Menu_Splash> BuildSplash(const ShellArt& art,
                                                const engine::Prefab& resources);
    // Registers both scenes under their names.
    static void Register(std::shared_ptr<const ShellArt> art, engine::Prefab resources);
};

} // namespace app
