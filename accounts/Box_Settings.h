#pragma once
// The settings box: the effect and music volumes, the language, the store's rating page, a
// catalog update, clearing the downloaded files, and the grown-ups' gate itself.

#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/UI_Button.h"
#include "shell/widgets/UI_Slider.h"
#include "shell/widgets/UI_ToggleButton.h"
#include "text/ELanguage.h"

#include <cstdint>

class Box_Settings : public HUDBox {
    ENGINE_COMPONENT(Box_Settings)
public:
    static Box_Settings* instance() { return engine::SceneSingleton<Box_Settings>::instance(); }

    // The answer code of the cache-clearing question.
    static constexpr int32_t ClearCachesCode = 4;

    engine::Ref<UI_Slider> sliderSFX;
    engine::Ref<UI_Slider> sliderMusic;
    engine::Ref<UI_ToggleButton> btnMyanmar;
    engine::Ref<UI_ToggleButton> btnEnglish;
    engine::Ref<UI_Button> btnRate;
    engine::Ref<UI_Button> btnUpdateConfig;
    // Wired by the design: clearing the caches, and the gate's own switch.
    engine::Ref<UI_Button> btnClearCaches;
    engine::Ref<UI_ToggleButton> btnParentalGate;

    Box_Settings();

    void Started() override;
    using HUDBox::Show;
    void Show() override;

    void onBack() override;
    void onMyanmar();
    void onEnglish();
    void onSliderSFX(float value);
    void onSliderMusic(float value);
    void onRate();
    void onUpdateConfig();
    void onClearCaches();
    void onParentalGate(bool on);
    void onMessageBoxOKClicked(int32_t code);

private:
    void SwitchLanguage(ELanguage language);
    // The toggles show the current language and the gate's state.
    void ShowChoices();
};
