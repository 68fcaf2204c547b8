#pragma once
// Offline caches: records that could not be sent, one compact JSON text + "," a line, appended
// without duplicates on a worker thread; a sync checks the connection and then empties them.
// Appends and the sync's read-and-empty of one file hold that file's lock, so no record is lost
// between the read and the emptying, and two appends of one record cannot both write it.

#include "client/VD_Json.h"
#include "engine/core/Behaviour.h"
#include "engine/net/HttpClient.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class VD_OfflineCacheManager : public engine::Behaviour {
    ENGINE_COMPONENT(VD_OfflineCacheManager)
public:
    std::vector<std::string> fileNames = {"level-caches.data", "event-caches.data",
                                          "ads-caches.data", "player-key-value-caches.data"};
    float scale = 1.0f; // reserved

    static inline std::string filePath;
    static inline VD_Table profileCacheMap = VD_Table::object(); // reserved

    static VD_OfflineCacheManager* instance();

    // Returns at once; the file work runs on a worker thread.
    static void AddToOfflineCache(std::string_view fileName, std::string_view strData);
    // Starts a sync when "NeedSync" is set and a user is signed in.
    void SyncAllOfflineCaches();
    virtual int CallBackSyncOfflineCachesCheckInternet(const engine::HttpResult& result);
    virtual int callbackPlayerScores(const engine::HttpResult& result);

    static std::string GetApplicationPath();
    static bool IsFileExist(const std::filesystem::path& filePath);
    void ClearData() {} // reserved

    // Data files, as the cache manager's.
    static bool HasDataExist(std::string_view url);
    static void SaveDataToFile(std::string_view url, std::string_view data);
    static std::string LoadDataFromFile(std::string_view url);

    // The lines of a cache file, each without its last character ("" entries kept).
    static std::vector<std::string> ReadRecords(const std::filesystem::path& file);
};

class VD_OfflineCacheManagerExtended : public VD_OfflineCacheManager {
    ENGINE_COMPONENT(VD_OfflineCacheManagerExtended)
public:
    int callbackPlayerScores(const engine::HttpResult& result) override;
};
