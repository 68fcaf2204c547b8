#pragma once
// The full-screen cover that hides screen switches and scene loads; its uncover announces
// "LevelLoadedCompletely".

#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"

class FadeManager : public HUDBox {
    ENGINE_COMPONENT(FadeManager)
public:
    static FadeManager* instance() { return engine::SceneSingleton<FadeManager>::instance(); }

    void Awaked() override { transitionTime = 0.25f; }
    void onShowed() override {}
    void onHided() override;
};
