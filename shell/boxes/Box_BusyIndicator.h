#pragma once
// The busy indicator over a dimming background; it hides itself after 5 s (10 s with a status
// text) in case the answer it waits for never comes.

#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"

#include <string>

class Box_BusyIndicator : public HUDBox {
    ENGINE_COMPONENT(Box_BusyIndicator)
public:
    static Box_BusyIndicator* instance() {
        return engine::SceneSingleton<Box_BusyIndicator>::instance();
    }

    engine::Ref<engine::GameObject> objBackground;
    engine::Ref<FontSelector> txtStatus;

    // The scene's indicator shown or hidden; nothing when the scene has none.
    static void ShowInScene() {
        if (Box_BusyIndicator* busy = instance()) busy->Show();
    }
    static void HideInScene() {
        if (Box_BusyIndicator* busy = instance()) busy->Hide();
    }

    Box_BusyIndicator();
    void Show() override;
    void Show(bool bInstant) override { HUDBox::Show(bInstant); }
    void ShowWithoutBackground();
    void Show(const std::string& idStatus, bool bLocalise);
    void Hide() override;
    void Hide(bool bInstant) override { HUDBox::Hide(bInstant); }
    void Hide(float delay);
    void onBack() override;
    // Back goes through to the screen as well: nobody is kept on a screen by a wait.
    bool HoldsBackKey() const override { return false; }
};
