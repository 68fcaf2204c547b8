#pragma once
// A short text that hides itself 4 s after the last time it was shown.

#include "engine/core/Singleton.h"
#include "shell/FontSelector.h"
#include "shell/HUDBox.h"

#include <string>

class Box_Toast : public HUDBox {
    ENGINE_COMPONENT(Box_Toast)
public:
    static Box_Toast* instance() { return engine::SceneSingleton<Box_Toast>::instance(); }

    engine::Ref<FontSelector> txtToast;

    Box_Toast();
    using HUDBox::Show;
    void Show(const std::string& strText, bool bLocalise);
};
