#include "client/VD_OfflineCacheManager.h"

#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "client/VD_CacheManager.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Redaction.h"
#include "client/VD_Resource.h"
#include "client/VD_Utility.h"
#include "engine/core/Application.h"
#include "engine/core/Singleton.h"
#include "engine/storage/Files.h"
#include "engine/tasks/TaskPool.h"

#include <map>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// One lock per cache file, shared by every append and sync of it.
std::shared_ptr<std::mutex> lockFor(const std::string& path) {
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<std::mutex>> locks;
    std::lock_guard lock(guard);
    auto& m = locks[path];
    if (!m) m = std::make_shared<std::mutex>();
    return m;
}

void appendRecord(const std::string& path, const std::string& strData) {
    std::lock_guard lock(*lockFor(path));
    VD_Redaction::DebugLog("Caching data to file : " + path);
    if (VD_CacheManager::IsFileExist(path)) {
        VD_Redaction::DebugLog("File Already exist " + path);
        for (const std::string& line : VD_OfflineCacheManager::ReadRecords(path))
            if (!line.empty() && line.find(strData) != std::string::npos) {
                VD_Redaction::DebugLog("Field already in there! " + line + " : " + strData);
                return;
            }
    }
    VD_Redaction::DebugLog("Writing new field! " + strData);
    engine::Files::AppendLine(path, strData + ",");
}

} // namespace

VD_OfflineCacheManager* VD_OfflineCacheManager::instance() {
    return engine::SceneSingleton<VD_OfflineCacheManager>::instance();
}

std::vector<std::string> VD_OfflineCacheManager::ReadRecords(const fs::path& file) {
    std::vector<std::string> out;
    auto text = engine::Files::ReadAll(file);
    if (!text) return out;
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty()) line.pop_back(); // the ","
        out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

void VD_OfflineCacheManager::AddToOfflineCache(std::string_view fileName,
                                               std::string_view strData) {
    std::string path = GetApplicationPath() + "/" + std::string(fileName);
    // A record is one line: a line break inside a JSON text is only white space.
    std::string record(strData);
    for (char& c : record)
        if (c == '\n' || c == '\r') c = ' ';
    engine::Tasks::Run(
        [path = std::move(path), record = std::move(record)] { appendRecord(path, record); });
}

void VD_OfflineCacheManager::SyncAllOfflineCaches() {
    if (!PlayerProfile::NeedSync() || !VD_Profile::SignedIn()) return;
    VD_ClientUi::Current().ShowBusy();
    engine::Ref<VD_OfflineCacheManager> self(this);
    VD_Resource::CheckInternetConnection([self](const engine::HttpResult& result) {
        if (VD_OfflineCacheManager* m = self.get())
            return m->CallBackSyncOfflineCachesCheckInternet(result);
        return 0;
    });
}

int VD_OfflineCacheManager::CallBackSyncOfflineCachesCheckInternet(
    const engine::HttpResult& result) {
    if (result.hasError()) {
        VD_ClientUi::Current().HideBusy();
        VD_Redaction::DebugLog("No internet connection!");
        return 0;
    }
    for (const std::string& name : fileNames) {
        std::string path = GetApplicationPath() + "/" + name;
        std::lock_guard lock(*lockFor(path));
        if (IsFileExist(path)) {
            for (const std::string& line : ReadRecords(path)) {
                if (line.empty()) {
                    VD_Redaction::DebugLog("Cache parsing error");
                    continue;
                }
                auto record = vd_json::ParseObjectModel(line);
                if (!record || !record->is_object()) {
                    VD_Redaction::DebugLog("Cache parsing error");
                    continue;
                }
                // Where each kind is sent again is not settled; its kind is read.
                std::string kind = VD_Utility::ParseString(*record, "cache_type");
                (void)kind;
            }
        }
        engine::Files::ReplaceAtomically(path, "");
    }
    return 0;
}

int VD_OfflineCacheManager::callbackPlayerScores(const engine::HttpResult& result) {
    int code = -1;
    VD_Table scores = VD_Resource::LoadDataArray(result.text(), code);
    (void)scores;
    return 0;
}

int VD_OfflineCacheManagerExtended::callbackPlayerScores(const engine::HttpResult& result) {
    int code = -1;
    VD_Table scores = VD_Resource::LoadDataArray(result.text(), code);
    if (code == 200)
        for (const auto& entry : scores) (void)entry;
    return 0;
}

std::string VD_OfflineCacheManager::GetApplicationPath() {
    return engine::Application::persistentDataPath();
}

bool VD_OfflineCacheManager::IsFileExist(const fs::path& filePath) {
    return VD_CacheManager::IsFileExist(filePath);
}

bool VD_OfflineCacheManager::HasDataExist(std::string_view url) {
    return VD_CacheManager::HasDataExist(url);
}

void VD_OfflineCacheManager::SaveDataToFile(std::string_view url, std::string_view data) {
    VD_CacheManager::SaveDataToFile(url, data);
}

std::string VD_OfflineCacheManager::LoadDataFromFile(std::string_view url) {
    return VD_CacheManager::LoadDataFromFile(url);
}
