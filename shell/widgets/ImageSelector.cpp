/*
 * Keeps an image on the sprite that fits the display language. Awake and OnEnable read the
 * language and pick the sprite; between OnEnable and OnDisable a language message repeats those
 * two steps.
 */
#include "shell/widgets/ImageSelector.h"

#include "engine/core/GameObject.h"
#include "shell/input/AppEvents.h"
#include "text/Localisation.h"

ELanguage ImageSelector::CurrentLanguage() const {
    Localisation* loc = Localisation::instance();
    return loc ? loc->Language() : curLanguage;
}

void ImageSelector::Awake() {
    if (!imgIcon) imgIcon = gameObject()->GetComponent<engine::ui::Image>();
    curLanguage = CurrentLanguage();
    if (bChangeImage) ActivateImage(curLanguage);
}

void ImageSelector::OnEnable() {
    if (!imgIcon) imgIcon = gameObject()->GetComponent<engine::ui::Image>();
    // The id is kept because OnDisable needs it to remove this lambda, which captures a raw this.
    languageListener_ = engine::Messenger::AddListener<bool>(
        AppEvents::OnLanguageChanged, [this](bool v) { OnLanguageChanged(v); });
    curLanguage = CurrentLanguage();
    ActivateImage(curLanguage);
}

void ImageSelector::OnDisable() {
    engine::Messenger::RemoveListener<bool>(AppEvents::OnLanguageChanged, languageListener_);
    languageListener_ = 0;
}

void ImageSelector::OnLanguageChanged(bool) {
    curLanguage = CurrentLanguage();
    ActivateImage(curLanguage);
}

void ImageSelector::ActivateImage(ELanguage language) {
    if (!imgIcon || !bChangeImage) return;
    // Only ELanguage::Myanmar picks spriteMM; another value, Myanmar_Zawgyi included, gets
    // spriteEN. An unset sprite leaves the current picture.
    const auto& picture = language == ELanguage::Myanmar ? spriteMM : spriteEN;
    if (picture) imgIcon->sprite = picture;
}
