#pragma once
// Offline caches: records that could not be sent, one compact JSON text + "," a line, appended
// without duplicates on a worker thread. A sync checks the connection, sends each record again
// through the sender registered for its "cache_type", and takes out of the file only the records
// the server acknowledged. Appends and the sync's reading and rewriting of one file hold that
// file's lock, and the rewrite reads the file again, so a record appended meanwhile stays; two
// appends of one record cannot both write it.

#include "client/VD_Json.h"
#include "engine/core/Behaviour.h"
#include "engine/net/HttpResult.h"

#include <filesystem>
#include <functional>
#include <memory>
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

    // Sending a cached record again belongs to the records that wrote it, which sit above the
    // client core: each registers a sender for its "cache_type" at start. A sender is called on
    // the main thread and must call `done` exactly once, with true only when the server answered
    // with code 200.
    using Done = std::function<void(bool acknowledged)>;
    using Sender = std::function<void(const VD_JObject& record, Done done)>;
    static void RegisterSender(const std::string& kind, Sender sender);
    static void ForgetSenders();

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

    // True from a sync's start until its last record has been answered and its files rewritten.
    bool IsSyncing() const;

private:
    struct Sync;
    std::shared_ptr<Sync> sync_;
};

class VD_OfflineCacheManagerExtended : public VD_OfflineCacheManager {
    ENGINE_COMPONENT(VD_OfflineCacheManagerExtended)
public:
    int callbackPlayerScores(const engine::HttpResult& result) override;
};
