#pragma once
// The server's configuration files for a signed-in user: the "game" configuration and the
// global settings, fetched at most once an hour, kept as texts in the profile so the app works
// offline with the last known values, parsed into objects on a worker, and announced with
// "OnConfigurationsUpdated" once both arrived. MyConfigurationsManager adds the song catalog.

#include "catalog/VD_Application.h"
#include "client/DateTime.h"
#include "client/VD_Json.h"
#include "engine/core/Behaviour.h"
#include "engine/net/HttpResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ConfigurationsManager : public engine::Behaviour {
    ENGINE_COMPONENT(ConfigurationsManager)
public:
    // Answer code of the manager's message boxes: OK starts a new refresh.
    static constexpr int32_t SyncCode = 1;

    int32_t countToLoad = 2;
    int32_t curCount = 0;
    int32_t successCount = 0;
    // Parsed objects; none until a stored text parsed. Replaced whole, on the frame thread.
    std::optional<VD_JObject> configGame;
    std::optional<VD_JObject> game_types;
    std::optional<VD_JObject> configs;
    std::optional<VD_JObject> configGlobalSettigs;
    VD_Application application; // reserved
    std::string strConfigGame;
    std::string strConfigGlobalSettings;

    // The current UTC time that the hourly refresh compares with; the wall clock by default.
    std::function<DateTime()> clock;

    ConfigurationsManager();

    virtual void DownloadLatestConfigurations(bool bForce);
    virtual void CheckConfigurations();
    virtual int callbackConfigGame(const engine::HttpResult& result);
    virtual int callbackGlobalSettings(const engine::HttpResult& result);

    // The "cdn_settings" of the global settings; without stored settings, the warning box and
    // an empty object.
    VD_JObject GetCDNSettings();
    void onMessageBoxOKClicked(int32_t returnedCode);

    // Reads the stored texts and parses them on a worker (always when `bForce`, otherwise only
    // those not parsed yet); the objects are replaced on the frame thread, then `then` runs.
    void ParseConfigs(bool bForce, std::function<void()> then = nullptr);

    // The stored texts as objects: the game configuration with its "game_types" and "configs",
    // and the global settings. A text that is no JSON object gives none. Pure; any thread.
    struct ParsedConfigs {
        std::optional<VD_JObject> game, types, configs, settings;
    };
    static ParsedConfigs ParseTexts(std::string_view game, std::string_view settings);

    // ParseInt of `name` in `configs`; 0 when missing.
    int32_t ConfigsInt(std::string_view name) const;

protected:
    // "Configuration file not available..." with OK and Cancel; OK starts a refresh.
    void ShowSyncWarning();

private:
    struct ConfigFile;
    int HandleConfigReply(const engine::HttpResult& result, const ConfigFile& file);
    void Fetch();
    DateTime Now() const;
};
