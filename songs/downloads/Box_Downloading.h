#pragma once
// A box for a download in progress; it hides itself 10 s after it opened.

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Text.h"
#include "shell/boxes/HUDBox.h"

class Box_Downloading : public HUDBox {
    ENGINE_COMPONENT(Box_Downloading)
public:
    static Box_Downloading* instance() {
        return engine::SceneSingleton<Box_Downloading>::instance();
    }

    engine::Ref<engine::ui::Text> txtProgress;

    Box_Downloading();

    using HUDBox::Hide;
    void Show() override;
    void Show(bool bInstant) override;
    void Hide() override;
    void Hide(float delay);
    void onBack() override;
};
