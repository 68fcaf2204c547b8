#include "text/Localisation.h"

#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "profile/PlayerProfile.h"
#include "text/Quorin.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// A row that names no identifier: the tables stop loading there.
struct RowWithoutId : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A cell as text: a missing or null cell reads as empty, a number or flag as its JSON text.
std::string Cell(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

std::string NetworkCountry() {
    try {
        return Localisation::networkCountry ? Localisation::networkCountry() : std::string();
    } catch (const std::exception& e) {
        // A bridge that is not ready must not keep the app from starting; English is the default.
        engine::Log::Warning(std::string("Network country unknown: ") + e.what());
        return {};
    }
}

} // namespace

Localisation::Localisation(std::string languageConfig, std::string platformConfig)
    : LanguageConfig(std::move(languageConfig)), PlatformConfig(std::move(platformConfig)) {
    Handle(ChangeLanguageAgainStep, [this] { ChangeLanguageAgain(); });
}

void Localisation::Awake() {
    ChooseLanguage();
    Invoke(ChangeLanguageAgainStep, 0.2f);
    LoadTables();
}

void Localisation::ChooseLanguage() {
    const std::string stored = PlayerProfile::Language();
    if (stored.empty()) {
        curLanguage = NetworkCountry() == "mm" ? ELanguage::Myanmar : ELanguage::English;
        PlayerProfile::Language(LanguageName(curLanguage));
    } else if (stored == LanguageName(ELanguage::English)) {
        curLanguage = ELanguage::English;
    } else if (stored == LanguageName(ELanguage::Myanmar)) {
        curLanguage = ELanguage::Myanmar;
    }
}

void Localisation::LoadTables() {
    stringIDMap.clear();
    try {
        LoadTable(LanguageConfig);
        LoadTable(PlatformConfig);
    } catch (const RowWithoutId& e) {
        // The rows read so far stay; say so, as a silent stop would hide half a table.
        engine::Log::Warning(e.what());
    }
}

void Localisation::LoadTable(const std::string& text) {
    if (text.empty()) {
        engine::Log::Warning("TextAsset Doesn't exist");
        return;
    }
    Json root = Json::object();
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        engine::Log::Warning(e.what());
    }
    static const Json noRows = Json::array();
    const Json* rows = &noRows;
    if (root.is_object()) {
        auto it = root.find("Sheet1");
        if (it != root.end() && it->is_array()) rows = &*it;
    }
    size_t index = 0;
    for (const Json& row : *rows) {
        if (!row.is_object() || !row.contains("STRING_ID") || row["STRING_ID"].is_null())
            throw RowWithoutId("Language table row " + std::to_string(index) +
                               " has no STRING_ID; the rows after it are not loaded");
        const std::string id = Cell(row, "STRING_ID");
        LanguageText entry{Cell(row, "EN"), Cell(row, "UNICODE"), Cell(row, "ZAWGYI")};
        if (bUseUnicode)
            entry.Myanmar = Sorvane::Quorin::processText(
                entry.Myanmar, Sorvane::Quorin::TEXT_UNICODE, true, false);
        if (stringIDMap.contains(id))
            engine::Log::Warning(id + " already in the list");
        else
            stringIDMap.emplace(id, std::move(entry));
        ++index;
    }
}

void Localisation::ChangeLanguage(ELanguage language) {
    engine::Log::Info("Language changed to : " + std::string(LanguageName(language)));
    curLanguage = language;
    PlayerProfile::Language(LanguageName(language));
    engine::Messenger::Invoke<bool>(LanguageChangedEvent, true);
}

void Localisation::ChangeLanguageAgain() {
    ChangeLanguage(curLanguage);
}

std::string Localisation::GetText(std::string_view textID) const {
    return GetLocalisedText(textID, ELanguage::None);
}

std::string Localisation::GetText(std::string_view textID, ELanguage language) const {
    return GetLocalisedText(textID, language);
}

std::string Localisation::GetLocalisedText(std::string_view key, ELanguage newLanguage) const {
    // Rows are held by value, so an identifier always has its row: a key that is not in the
    // map is the only miss.
    auto it = stringIDMap.find(std::string(key));
    if (it == stringIDMap.end()) return std::string(key);
    const LanguageText& row = it->second;
    const ELanguage language = newLanguage == ELanguage::None ? curLanguage : newLanguage;
    switch (language) {
    case ELanguage::English:
        return row.English;
    case ELanguage::Myanmar:
        return row.Myanmar;
    case ELanguage::Myanmar_Zawgyi:
        return row.Myanmar_Zawgyi;
    case ELanguage::None:
        break;
    }
    return std::string(key);
}
