#pragma once
// A language-aware label: follows the language's font, looks its text up by identifier, and can
// show Myanmar digits. The base of UI_Button.

#include "engine/core/Behaviour.h"
#include "engine/core/Messenger.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "text/ELanguage.h"

#include <string>

class FontSelector : public engine::Behaviour {
    ENGINE_COMPONENT(FontSelector)
public:
    std::string strID;
    bool bChangeAtStart = false;
    bool bChangeFont = true;
    engine::Ref<engine::ui::Text> txtFont;
    ELanguage curLanguage = ELanguage::English;
    bool bLocalise = true;
    bool bManualLanguage = false;

    ~FontSelector() override;

    virtual void Awaked() {}
    virtual void Started() {}

    void SetText(std::string id, bool localise, ELanguage manualLanguage, bool bForceNumber);
    void SetText(std::string id, bool localise, bool bForceNumber) {
        SetText(std::move(id), localise, ELanguage::None, bForceNumber);
    }
    std::string Text() const;
    void Text(std::string value) { SetText(std::move(value), false, ELanguage::None, false); }
    void ActivateFont(ELanguage language, bool bFirstTime);
    void OnLanguageChanged(bool value);

    void Awake() override;
    void Start() override { Started(); }
    void OnEnable() override;
    void OnDestroy() override;

protected:
    // Whether the set-up hook ran (it does not when the label keeps its font).
    bool awakedRan_ = false;

private:
    void Unsubscribe();
    engine::ListenerId languageListener_ = 0;
};
