#include "app/look/LanguageSwitch.h"

#include "app/look/DesignMessages.h"
#include "text/Localisation.h"

namespace app {

LanguageSwitch::LanguageSwitch() {
    Handle(DesignMessages::onLanguage, [this] { onLanguage(); });
}

void LanguageSwitch::onLanguage() {
    Localisation* loc = Localisation::instance();
    if (!loc) return;
    // Zawgyi readers see the Unicode font's English side first, like every other non-Myanmar
    // language: the button always goes to the other of the two shown languages.
    loc->ChangeLanguage(loc->Language() == ELanguage::Myanmar ? ELanguage::English
                                                              : ELanguage::Myanmar);
}

} // namespace app
