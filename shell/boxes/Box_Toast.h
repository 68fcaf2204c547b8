#pragma once
// A short text that hides itself 4 s after the last time it was shown.

#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"

#include <string>

class Box_Toast : public HUDBox {
    ENGINE_COMPONENT(Box_Toast)
public:
    static Box_Toast* instance() { return engine::SceneSingleton<Box_Toast>::instance(); }

    engine::Ref<FontSelector> txtToast;

    // The scene's toast with `text`; nothing when the scene has none.
    static void ShowInScene(const std::string& text) {
        if (Box_Toast* box = instance()) box->Show(text, false);
    }

    Box_Toast();
    using HUDBox::Show;
    void Show(const std::string& strText, bool bLocalise);
};
