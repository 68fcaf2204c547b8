#pragma once
// The general message box: a title, a text and up to two buttons; the answer goes to the
// listener's "onMessageBoxOKClicked" or "onMessageBoxCancelledClicked" with the caller's code.

#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "shell/boxes/MessageBoxType.h"
#include "shell/widgets/FontSelector.h"

#include <cstdint>
#include <string>

class Box_Message : public HUDBox {
    ENGINE_COMPONENT(Box_Message)
public:
    static Box_Message* instance() { return engine::SceneSingleton<Box_Message>::instance(); }

    engine::Ref<FontSelector> txtTitle;
    engine::Ref<FontSelector> txtDescription;
    engine::Ref<FontSelector> txtOK;
    engine::Ref<FontSelector> txtCancel;
    engine::Ref<engine::GameObject> listener;
    int32_t returnedCode = 0;

    using HUDBox::Show;
    void Show(engine::GameObject* target, const std::string& strTitle,
              const std::string& strDescription, MessageBoxType type, int32_t code,
              bool bTranslate);
    void SetButtonTitles(const std::string&, const std::string&) {}

    void onEnter() override;
    void onBack() override;
};
