/*
 * Keeps two server texts, the game configuration and the global settings, fresh in the profile and
 * turns them into JSON objects. A refresh either fetches both or, while the stored copies are
 * recent, only parses what has no object yet. Both replies go through one handler that stores the
 * text and counts the arrival; when the last one is in and both succeeded, the texts are parsed on
 * a worker, the time is stored and the event is sent. Failures end in a message box whose OK
 * answer comes back here as a message and starts the refresh again.
 */
#include "catalog/ConfigurationsManager.h"

#include "catalog/CatalogEvents.h"
#include "catalog/VD_Configuration.h"
#include "catalog/VD_Setting.h"
#include "client/ClientMessages.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Extensions.h"
#include "client/VD_FailureText.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "engine/core/Ref.h"
#include "engine/tasks/TaskPool.h"
#include "profile/VD_Profile.h"

#include <chrono>
#include <utility>

// One of the two files a refresh fetches: where its text is kept and how its failure reads.
struct ConfigurationsManager::ConfigFile {
    void (*store)(std::string_view text);
    // A pointer to member, so the one reply handler can fill either of the manager's two strings.
    std::string ConfigurationsManager::*text;
    const char* what; // the file's name in the log
};

namespace {

// Asked with OK (fetch again) and Cancel: the settings are missing or could not be fetched.
constexpr const char* SyncNeeded = "ID_SyncNeeded";
constexpr const char* SyncFailed = "ID_SyncFailed";

// JSON that is valid but no object, such as an array, counts as no result too, so callers have a
// single case to test.
std::optional<VD_JObject> ParseObject(std::string_view text) {
    auto value = VD_Json::ParseObjectModel(text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

} // namespace

ConfigurationsManager::ConfigurationsManager() {
    Handle<int32_t>(ClientMessages::onMessageBoxOKClicked,
                    [this](int32_t code) { onMessageBoxOKClicked(code); });
}

DateTime ConfigurationsManager::Now() const {
    return clock ? clock() : VD_Utility::Now(true);
}

// Does nothing while signed out, not even a parse of the stored texts. With a stored time of
// 10:00, a call at 10:59 only parses and a call at 11:00 fetches.
void ConfigurationsManager::DownloadLatestConfigurations(bool bForce) {
    if (!VD_Profile::SignedIn()) return;
    const std::string last = VD_Profile::ConfigLastUpdateTime();
    if (last.empty() || bForce) {
        engine::Log::Info("Syncing with the server configurations for the first time!");
        Fetch();
        return;
    }
    const DateTime now = Now();
    // A stored time that cannot be read counts as now, which makes the age zero and leads to the
    // parse below.
    const DateTime lastUpdate = VD_Utility::TryParseDate(last).value_or(now);
    if (now - lastUpdate >= std::chrono::hours(1)) {
        engine::Log::Info("Syncing with the server configurations!");
        Fetch();
        return;
    }
    ParseConfigs(false);
}

void ConfigurationsManager::Fetch() {
    // Both counts start over before the requests go out, since the replies are tallied against
    // countToLoad.
    curCount = 0;
    successCount = 0;
    VD_ClientUi::Current().ShowBusy();
    // The callbacks hold a Ref instead of `this`: a reply that comes after the component has gone
    // finds null and is dropped.
    engine::Ref<ConfigurationsManager> self(this);
    VD_Configuration::GetConfiguration("game", [self](const engine::HttpResult& r) {
        ConfigurationsManager* m = self.get();
        return m ? m->callbackConfigGame(r) : 0;
    });
    VD_Config* config = VD_Config::instance();
    VD_Setting::GetSettings(config ? config->configName : "global-settings",
                            [self](const engine::HttpResult& r) {
                                ConfigurationsManager* m = self.get();
                                return m ? m->callbackGlobalSettings(r) : 0;
                            });
}

int ConfigurationsManager::callbackConfigGame(const engine::HttpResult& result) {
    static const ConfigFile game{[](std::string_view text) { VD_Profile::ConfigGame(text); },
                                 &ConfigurationsManager::strConfigGame, "The game configuration"};
    return HandleConfigReply(result, game);
}

int ConfigurationsManager::callbackGlobalSettings(const engine::HttpResult& result) {
    static const ConfigFile settings{
        [](std::string_view text) { VD_Profile::ConfigGlobalSettings(text); },
        &ConfigurationsManager::strConfigGlobalSettings, "The global settings"};
    return HandleConfigReply(result, settings);
}

// Returns 0 in every case; the outcome shows in successCount and in the message box. A failed
// reply is counted as well, otherwise the busy display would stay up waiting for it.
int ConfigurationsManager::HandleConfigReply(const engine::HttpResult& result,
                                             const ConfigFile& file) {
    VD_ClientUi& ui = VD_ClientUi::Current();
    // The box offers to fetch again: without a network it says so, else that the fetch failed.
    const auto refused = [&] {
        const auto told = VD_FailureText::Of(result, file.what);
        const bool offline = told.kind == VD_FailureText::Kind::NoConnection;
        ui.ShowMessage("ID_Warning", offline ? "ID_NoInternetConnection" : SyncFailed,
                       VD_ClientUi::OK_CANCEL, SyncCode, this, true);
    };
    if (result.hasError()) {
        refused();
    } else {
        auto root = VD_Json::ParseTable(result.text());
        // An answer that arrived without a transport error is still refused unless its own "code"
        // is 200 and it has a "message".
        if (root && root->is_object() && root->contains("message") && root->contains("code") &&
            VD_Utility::ParseInt(*root, "code") == 200) {
            const VD_Table message = VD_Utility::ParseHashtable(*root, "message");
            const std::string text = VD_Json::Dump(VD_Utility::ParseHashtable(message, "data"));
            file.store(text);
            this->*file.text = text;
            // Must come before CheckConfigurations, which compares this count when the last reply
            // is in.
            ++successCount;
            CheckConfigurations();
            return 0;
        }
        refused();
    }
    CheckConfigurations();
    return 0;
}

// Runs once per reply. With countToLoad 2, the first reply makes curCount 1 and returns; the
// second hides the busy display. If one of them failed, successCount is 1 and the stored time
// stays as it was, so the age of the configuration still counts from the last full refresh.
void ConfigurationsManager::CheckConfigurations() {
    ++curCount;
    if (curCount < countToLoad) return;
    VD_ClientUi::Current().HideBusy();
    if (successCount < countToLoad) return;
    engine::Ref<ConfigurationsManager> self(this);
    // Forced, because objects parsed from the earlier texts would otherwise be kept. The bonus is
    // read in the callback since `configs` is replaced only when the worker has finished; a bonus
    // of 0 or less leaves the server configuration's value alone.
    ParseConfigs(true, [self] {
        ConfigurationsManager* m = self.get();
        const int32_t bonus = m ? m->ConfigsInt("bonus_credits") : 0;
        if (bonus > 0)
            if (VD_Config* config = VD_Config::instance())
                config->serverConfig.BonusCredits = bonus;
    });
    VD_Profile::ConfigLastUpdateTime(VD_Extensions::ConvertToISODate(Now()));
    engine::Messenger::Invoke<bool>(CatalogEvents::OnConfigurationsUpdated, true);
}

// "game_types" and "configs" are taken from the game object before it is moved, and stay empty
// when that text does not parse.
ConfigurationsManager::ParsedConfigs ConfigurationsManager::ParseTexts(std::string_view game,
                                                                       std::string_view settings) {
    ParsedConfigs parsed;
    if (auto object = ParseObject(game)) {
        parsed.types = VD_Utility::ParseHashtable(*object, "game_types");
        parsed.configs = VD_Utility::ParseHashtable(*object, "configs");
        parsed.game = std::move(object);
    }
    parsed.settings = ParseObject(settings);
    return parsed;
}

void ConfigurationsManager::ParseConfigs(bool bForce, std::function<void()> then) {
    strConfigGame = VD_Profile::ConfigGame();
    strConfigGlobalSettings = VD_Profile::ConfigGlobalSettings();
    // A text left out parses to nothing, which leaves its object as it is.
    const bool parseGame = bForce || !configGame;
    // The two are decided apart: without force, if only the global settings have no object yet,
    // only their text goes to the worker.
    const bool parseSettings = bForce || !configGlobalSettigs;
    engine::Ref<ConfigurationsManager> self(this);
    // The worker gets its own copies of the texts, so it never reads members that the frame thread
    // may be changing.
    engine::Tasks::Run(
        [game = parseGame ? strConfigGame : std::string(),
         settings = parseSettings ? strConfigGlobalSettings : std::string()] {
            return ParseTexts(game, settings);
        },
        // Published on the frame thread, each object whole, so no reader sees a half-built one.
        [self, then = std::move(then)](ParsedConfigs parsed) {
            ConfigurationsManager* m = self.get();
            if (!m) return;
            if (parsed.game) {
                m->configGame = std::move(parsed.game);
                m->game_types = std::move(parsed.types);
                m->configs = std::move(parsed.configs);
            }
            if (parsed.settings) m->configGlobalSettigs = std::move(parsed.settings);
            // Runs even when neither text parsed, so it must cope with missing objects; it is
            // skipped only when the manager has gone.
            if (then) then();
        });
}

int32_t ConfigurationsManager::ConfigsInt(std::string_view name) const {
    return configs ? VD_Utility::ParseInt(*configs, name) : 0;
}

// The warning depends on the stored text, not on the parsed object: while a stored text is still
// being parsed, the caller gets an empty object and no box.
VD_JObject ConfigurationsManager::GetCDNSettings() {
    if (VD_Profile::ConfigGlobalSettings().empty()) {
        ShowSyncWarning();
        return VD_JObject::object();
    }
    return configGlobalSettigs ? VD_Utility::ParseHashtable(*configGlobalSettigs, "cdn_settings")
                               : VD_JObject::object();
}

// Answers carrying another code belong to other boxes. The download call is virtual, so a derived
// manager refreshes its own data as well, and without force the one-hour rule applies again.
void ConfigurationsManager::onMessageBoxOKClicked(int32_t returnedCode) {
    if (returnedCode != SyncCode) return;
    engine::Log::Info("Trying to sync with the server configurations!");
    DownloadLatestConfigurations(false);
}

void ConfigurationsManager::ShowSyncWarning() {
    VD_ClientUi::Current().ShowMessage("ID_Warning", SyncNeeded, VD_ClientUi::OK_CANCEL, SyncCode,
                                       this, true);
}
