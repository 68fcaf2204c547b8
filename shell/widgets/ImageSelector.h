#pragma once
// A picture with an English and a Myanmar version that follows the display language while the
// object is active.

#include "engine/core/Behaviour.h"
#include "engine/core/Messenger.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "text/ELanguage.h"

#include <optional>

class ImageSelector : public engine::Behaviour {
    ENGINE_COMPONENT(ImageSelector)
public:
    engine::Ref<engine::ui::Image> imgIcon;
    std::optional<engine::ui::Sprite> spriteEN;
    std::optional<engine::ui::Sprite> spriteMM;
    bool bChangeAtStart = true;
    bool bChangeImage = true;
    ELanguage curLanguage = ELanguage::English;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ActivateImage(ELanguage language);
    void OnLanguageChanged(bool value);

private:
    ELanguage CurrentLanguage() const;
    engine::ListenerId languageListener_ = 0;
};
