#pragma once
// The song catalog and the server configuration as an earlier run of the program left them: the
// catalog's two local files in the data folder, marked synced, and the configuration fetched
// half an hour ago. A refresh without force then reads the catalog back from its files and asks
// the server for nothing; a forced one fetches the configuration again.

#include "catalog/MyConfigurationsManager.h"
#include "client/VD_Extensions.h"
#include "client/VD_Utility.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <string>

namespace testing_support {

// Into the data folder as it is set now: the lists are JSON arrays of the server's records.
inline void StoreCatalog(const nlohmann::json& groups = nlohmann::json::array(),
                         const nlohmann::json& contents = nlohmann::json::array()) {
    const std::string folder = MyConfigurationsManager::GetApplicationPath();
    std::ofstream(folder + std::string(MyConfigurationsManager::AudioGroupsFile)) << groups.dump();
    std::ofstream(folder + std::string(MyConfigurationsManager::AudioContentsFile))
        << contents.dump();
    PlayerProfile::AudioGroupsSynced(true);
    PlayerProfile::AudioContentsSynced(true);
}

// Within the hour, so that only a forced refresh fetches it again.
inline void StoreConfigurationTime() {
    VD_Profile::ConfigLastUpdateTime(
        VD_Extensions::ConvertToISODate(VD_Utility::Now(true) - std::chrono::minutes(30)));
}

// The line a refresh logs as it reads the stored song list back: one per refresh.
inline std::string SongListReadLine() {
    return "Loaded : " + MyConfigurationsManager::GetApplicationPath() +
           std::string(MyConfigurationsManager::AudioContentsFile);
}

} // namespace testing_support
