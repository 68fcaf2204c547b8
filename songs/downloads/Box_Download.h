#pragma once
// The prompt that offers a newer version of the application: the store page, or in Myanmar
// also a direct download link.

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/UI_Button.h"

class Box_Download : public HUDBox {
    ENGINE_COMPONENT(Box_Download)
public:
    static Box_Download* instance() { return engine::SceneSingleton<Box_Download>::instance(); }

    engine::Ref<UI_Button> btnDirectDownload;

    // Opens the scene's box; nothing when the scene has none.
    static void ShowInScene() {
        if (Box_Download* box = instance()) box->Show();
    }

    Box_Download();

    void Started() override;
    void Show() override;
    void Show(bool bInstant) override;
    void onEnter() override;
    void onDirectDownload();
};
