#pragma once
// The app's fixed texts by identifier ("ID_Warning") in English and Myanmar, the chosen display
// language (kept in the profile) and the "OnLanguageChanged" announcement that makes every text
// widget redraw. Frame thread only.

#include "engine/core/Behaviour.h"
#include "engine/core/Singleton.h"
#include "text/ELanguage.h"
#include "text/LanguageText.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class Localisation : public engine::Behaviour {
    ENGINE_COMPONENT(Localisation)
public:
    // Sent with true after every language change.
    static constexpr engine::MessageName LanguageChangedEvent{"OnLanguageChanged"};
    // Its own named step: at wake it announces the chosen language again a moment later, once
    // the first screens listen. The text layer's one message name, so it is declared here.
    static constexpr engine::MessageName ChangeLanguageAgainStep{"ChangeLanguageAgain"};

    static Localisation* instance() { return engine::SceneSingleton<Localisation>::instance(); }

    // The device's network country code ("mm" in Myanmar) for the first start's language; the
    // program installs the native bridge's answer. None, or one that throws, reads as unknown.
    static inline std::function<std::string()> networkCountry;

    // The tables are read when the object awakes, so a scene builder hands their texts in here.
    explicit Localisation(std::string languageConfig = {}, std::string platformConfig = {});

    // The texts of the app's table and of the platform client's table (JSON); empty: none.
    std::string LanguageConfig;
    std::string PlatformConfig;
    std::unordered_map<std::string, LanguageText> stringIDMap;
    ELanguage curLanguage = ELanguage::English;
    bool bUseUnicode = true;

    void Awake() override;

    std::string GetText(std::string_view textID) const;
    std::string GetText(std::string_view textID, ELanguage language) const;
    // A key that is no identifier comes back as it is.
    std::string GetLocalisedText(std::string_view key, ELanguage newLanguage) const;

    void ChangeLanguage(ELanguage language);
    void ChangeLanguageAgain();

    ELanguage Language() const { return curLanguage; }
    void Language(ELanguage language) { curLanguage = language; }

private:
    void ChooseLanguage();
    void LoadTables();
    void LoadTable(const std::string& text);
};
