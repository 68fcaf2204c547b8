#include "shell/widgets/FontSelector.h"

#include "engine/core/GameObject.h"
#include "shell/input/AppEvents.h"
#include "shell/state/GlobalVariables.h"
#include "text/DisplayText.h"
#include "text/Localisation.h"
#include "text/UI_FontManager.h"

FontSelector::~FontSelector() {
    Unsubscribe();
}

void FontSelector::Awake() {
    if (!txtFont) txtFont = gameObject()->GetComponent<engine::ui::Text>();
    bLocalise = true;
    if (Localisation* loc = Localisation::instance()) {
        curLanguage = loc->Language();
        // Leaves the whole of Awake, not just this block: Awaked() isn't called and no listener is
        // added, so such a label doesn't follow later language changes.
        if (!bChangeFont) return;
        ActivateFont(curLanguage, true);
        if (!strID.empty() && bChangeAtStart) SetText(strID, true, ELanguage::None, false);
    }
    awakedRan_ = true;
    Awaked();
    languageListener_ = engine::Messenger::AddListener<bool>(
        AppEvents::OnLanguageChanged, [this](bool v) { OnLanguageChanged(v); });
}

void FontSelector::OnEnable() {
    if (!txtFont) txtFont = gameObject()->GetComponent<engine::ui::Text>();
    ActivateFont(curLanguage, false);
}

void FontSelector::OnDestroy() {
    Unsubscribe();
}

// Called from both OnDestroy and the destructor; clearing the id makes the second call do nothing.
// The listener captures this and must not outlive it.
void FontSelector::Unsubscribe() {
    if (languageListener_)
        engine::Messenger::RemoveListener<bool>(AppEvents::OnLanguageChanged, languageListener_);
    languageListener_ = 0;
}

void FontSelector::ActivateFont(ELanguage language, bool) {
    if (!txtFont || !bChangeFont || !Localisation::instance()) return;
    UI_FontManager* fonts = UI_FontManager::instance();
    if (!fonts) return;
    // A text in display form (a Myanmar name under the English interface) exists in the Myanmar
    // font only.
    const bool myanmar =
        language == ELanguage::Myanmar || DisplayText::InDisplayForm(txtFont->text());
    txtFont->font = myanmar ? fonts->fontMyanmar : fonts->fontUnicode;
    txtFont->FontTextureChanged();
}

void FontSelector::SetText(std::string id, bool localise, ELanguage manualLanguage,
                           bool bForceNumber) {
    if (!txtFont) txtFont = gameObject()->GetComponent<engine::ui::Text>();
    Localisation* loc = Localisation::instance();
    if (!txtFont || !loc) return;
    const ELanguage language = manualLanguage == ELanguage::None ? curLanguage : manualLanguage;
    strID = std::move(id);
    bLocalise = localise;
    std::string shown = bLocalise ? loc->GetText(strID) : strID;
    if (curLanguage == ELanguage::Myanmar && bForceNumber)
        shown = GlobalVariables::ConvertToZawgyi(shown);
    // Names, titles and messages from the user or the server arrive in Unicode or Zawgyi and are
    // shaped here, with syllable breaks where the label wraps. The tables' own texts are ready
    // for their font (the Zawgyi column is drawn as Zawgyi); Myanmar digits take the form the
    // Myanmar font draws.
    const bool tableText = bLocalise && loc->stringIDMap.contains(strID);
    if (!tableText || (curLanguage == ELanguage::Myanmar && bForceNumber))
        shown = DisplayText::Of(shown, txtFont->horizontalOverflow ==
                                           engine::ui::Text::HorizontalOverflow::Wrap);
    txtFont->SetText(std::move(shown));
    ActivateFont(language, false);
}

std::string FontSelector::Text() const {
    return txtFont ? txtFont->text() : std::string();
}

void FontSelector::OnLanguageChanged(bool) {
    Localisation* loc = Localisation::instance();
    if (bManualLanguage || !loc) return;
    curLanguage = loc->Language();
    ActivateFont(curLanguage, false);
    // SetText takes the id by value, so it moves from a copy and not from the field it is writing
    // to.
    SetText(strID, bLocalise, ELanguage::None, false);
}
