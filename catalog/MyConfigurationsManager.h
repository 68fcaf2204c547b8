#pragma once
// The application's configuration manager: the server configuration of its base, and the song
// catalog. The song groups and songs are fetched once, kept in two local files, and from then
// on read from those files into the app-wide lists, so the catalog is there offline. A local
// file that is missing or does not read back as a whole JSON array counts as not synced: it is
// fetched again (offline that leaves the list empty, with one log line saying why).
// It also gives typed access to a few values of the game configuration.

#include "catalog/ConfigurationsManager.h"
#include "catalog/VD_AudioContent.h"
#include "catalog/VD_AudioGroup.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MyConfigurationsManager : public ConfigurationsManager {
    ENGINE_COMPONENT(MyConfigurationsManager)
public:
    static MyConfigurationsManager* instance() {
        return engine::SceneSingleton<MyConfigurationsManager>::instance();
    }

    // Local catalog files, in the persistent data folder.
    static constexpr std::string_view AudioGroupsFile = "/audio_groups.json";
    static constexpr std::string_view AudioContentsFile = "/audio_contents.json";
    static constexpr std::string_view FacebookSharesFile = "/facebook_shares.json";

    std::string strContents;       // the text of the catalog file read last
    std::string strQuestions;      // reserved
    std::string strAudioGroups;    // the groups of the last successful fetch, as JSON text
    std::string strAudioContents;  // the songs of the last successful fetch, as JSON text
    std::string strFacebookShares; // reserved

    // The base refresh, then the catalog: read from its file when synced, else requested
    // ("index", 1, page 0 of 120). The two requests go out together.
    void DownloadLatestConfigurations(bool bForce) override;

    virtual int callbackAudioGroups(const engine::HttpResult& result);
    virtual int callbackAudioContents(const engine::HttpResult& result);

    // The songs of `audioContents` in the group, in list order.
    std::vector<VD_AudioContent> GetAudioContents(std::string_view audio_group_id) const;

    static std::string GetApplicationPath();
    static bool IsFileExist(const std::string& filePath);

    int32_t BonusCredits() const;
    int32_t BonusFacebookShare() const;
    int32_t BonusFacebookInvite() const;
    int32_t BonusWatchAudio() const;
    // "countries_to_allow_transfer" holds the device's network country code.
    bool CanTransfer() const;
    // The game configuration's "customer_service_numbers"; without stored global settings, the
    // warning box and an empty list.
    std::vector<std::string> GetCustomerServiceNumbers();

    // Replace the list by the records of a JSON array text. A text that is no JSON array
    // changes nothing and gives false.
    bool LoadToGlobalAudioGroups(std::string_view text);
    bool LoadToGlobalAudioContents(std::string_view text);
    // Fill the list from its local file; false (the list unchanged) when the file is missing
    // or damaged.
    bool LoadCacheAudioGroups();
    bool LoadCacheAudioContents();
    // Writes `strFacebookShares` to its file; nothing calls it.
    void CacheFacebookShares();

private:
    template <class R>
    struct Kind;
    static const Kind<VD_AudioGroup>& Groups();
    static const Kind<VD_AudioContent>& Contents();
    template <class R>
    int HandleCatalogReply(const engine::HttpResult& result, const Kind<R>& kind);
    template <class R>
    bool LoadToGlobal(std::string_view text, const Kind<R>& kind);
    template <class R>
    bool LoadCache(const Kind<R>& kind);
};
