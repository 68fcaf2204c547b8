#include "client/VD_OfflineCacheManager.h"

#include "client/VD_CacheManager.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Redaction.h"
#include "client/VD_Resource.h"
#include "client/VD_Utility.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/storage/Files.h"
#include "engine/tasks/TaskPool.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"

#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

// One lock per cache file, shared by every append and sync of it.
std::shared_ptr<std::mutex> lockFor(const std::string& path) {
    // Guards the map alone and is released on return, so waiting for one file does not block
    // another.
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<std::mutex>> locks;
    std::lock_guard lock(guard);
    // Entries are never removed, so a mutex outlives the temporary pointer its callers lock
    // through. The key is the exact path text: two spellings of one file would get two locks.
    auto& m = locks[path];
    if (!m) m = std::make_shared<std::mutex>();
    return m;
}

// On a worker: logs only through the secrets read on the main thread, never the scene.
void appendRecord(const std::string& path, const std::string& strData,
                  const VD_Redaction::Secrets& secrets) {
    // Held over both the check and the append; otherwise two workers could each miss the other's
    // record and write it twice.
    std::lock_guard lock(*lockFor(path));
    VD_Redaction::DebugLog("Caching data to file : " + path, secrets);
    if (VD_CacheManager::IsFileExist(path)) {
        VD_Redaction::DebugLog("File Already exist " + path, secrets);
        // A record counts as present when its text occurs anywhere in a line, so one contained in
        // a longer record is not added either.
        for (const std::string& line : VD_OfflineCacheManager::ReadRecords(path))
            if (!line.empty() && line.find(strData) != std::string::npos) {
                VD_Redaction::DebugLog("Field already in there! " + line + " : " + strData,
                                       secrets);
                return;
            }
    }
    VD_Redaction::DebugLog("Writing new field! " + strData, secrets);
    // The comma ends the record; ReadRecords takes it off again.
    engine::Files::AppendLine(path, strData + ",");
}

// Main thread only, like the syncs that read it.
std::map<std::string, VD_OfflineCacheManager::Sender>& senders() {
    static std::map<std::string, VD_OfflineCacheManager::Sender> registered;
    return registered;
}

} // namespace

// One sync: the records read at its start are sent one after another; once the last is
// answered, each file is rewritten without the lines the server acknowledged (and the lines
// that cannot be read), from what the file holds then.
struct VD_OfflineCacheManager::Sync : std::enable_shared_from_this<Sync> {
    struct Item {
        std::string path, line;
        VD_JObject record;
        Sender sender;
    };

    bool started = false;  // the connection check has answered
    bool finished = false; // the files are rewritten
    std::vector<std::string> paths;
    std::deque<Item> queue;
    // A multiset, so equal lines are counted: if two are in the file and one is acknowledged, one
    // stays.
    std::map<std::string, std::multiset<std::string>> remove; // per file
    // True while SendNext's loop runs. An answer arriving then lets the loop carry on instead of
    // calling SendNext again, so immediate answers do not nest one call deeper per record.
    bool inLoop = false;
    bool waiting = false; // a sender has not answered yet

    // Sends until a sender leaves its answer for later. That answer then calls SendNext again,
    // which takes the next record or finishes the sync.
    void SendNext() {
        inLoop = true;
        while (!waiting && !queue.empty()) {
            Item item = std::move(queue.front());
            queue.pop_front();
            waiting = true;
            // Shared between copies of the callback, so a second answer is ignored whichever copy
            // it comes through.
            auto answered = std::make_shared<bool>(false);
            // Holding self keeps the sync alive until the answer. A sender has to answer in the
            // end: until then the sync stays unfinished and SyncAllOfflineCaches starts no other.
            Done done = [self = shared_from_this(), answered, path = item.path,
                         line = item.line](bool acknowledged) {
                if (*answered) return;
                *answered = true;
                if (acknowledged) self->remove[path].insert(line);
                self->waiting = false;
                if (!self->inLoop) self->SendNext();
            };
            try {
                item.sender(item.record, done);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("Sending a cached record failed: ") + e.what());
                // A throw counts as not acknowledged, so the line stays in the file. If the sender
                // had answered before throwing, this changes nothing.
                done(false);
            }
        }
        inLoop = false;
        // Also reached with a queue that was empty from the start, so a sync with nothing to send
        // still finishes.
        if (!waiting && queue.empty()) Finish();
    }

    // Runs once per sync and closes the busy display opened by SyncAllOfflineCaches.
    void Finish() {
        if (finished) return;
        finished = true;
        for (const std::string& path : paths) {
            std::lock_guard lock(*lockFor(path));
            std::multiset<std::string>& gone = remove[path];
            // Every cache file exists after a sync; one with nothing to take out stays as it is.
            if (gone.empty() && IsFileExist(path)) continue;
            std::string kept;
            // Read again under the lock, because workers may have appended since the sync began.
            // With lines A, B, A and one A acknowledged, B and the second A are kept.
            for (const std::string& line : ReadRecords(path)) {
                if (auto it = gone.find(line); it != gone.end()) {
                    // Erasing by iterator takes out one copy; erasing by value would take out all
                    // equal ones.
                    gone.erase(it);
                    continue;
                }
                // Puts back the comma and line break that ReadRecords removed.
                kept += line + ",\n";
            }
            engine::Files::ReplaceAtomically(path, kept);
        }
        VD_ClientUi::Current().HideBusy();
    }
};

VD_OfflineCacheManager* VD_OfflineCacheManager::instance() {
    return engine::SceneSingleton<VD_OfflineCacheManager>::instance();
}

// Registering a kind again replaces its sender. Records already queued keep the sender copied when
// the sync started.
void VD_OfflineCacheManager::RegisterSender(const std::string& kind, Sender sender) {
    senders()[kind] = std::move(sender);
}

void VD_OfflineCacheManager::ForgetSenders() {
    senders().clear();
}

// Takes no lock itself; the append and sync code here calls it with the file's lock held. A file
// that cannot be read gives an empty list, a blank line gives an empty record, and a last line
// without a line break is still read.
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

// Returns before the record is written, since the append runs on a worker.
void VD_OfflineCacheManager::AddToOfflineCache(std::string_view fileName,
                                               std::string_view strData) {
    std::string path = GetApplicationPath() + "/" + std::string(fileName);
    // A record is one line: a line break inside a JSON text is only white space.
    std::string record(strData);
    for (char& c : record)
        if (c == '\n' || c == '\r') c = ' ';
    // Read here because the worker must not touch the scene; a release build passes an empty set.
    VD_Redaction::Secrets secrets =
        VD_Config::bReleaseVersion ? VD_Redaction::Secrets{} : VD_Redaction::CurrentSecrets();
    engine::Tasks::Run([path = std::move(path), record = std::move(record),
                        secrets = std::move(secrets)] { appendRecord(path, record, secrets); });
}

bool VD_OfflineCacheManager::IsSyncing() const {
    return sync_ && !sync_->finished;
}

void VD_OfflineCacheManager::SyncAllOfflineCaches() {
    if (!PlayerProfile::NeedSync() || !VD_Profile::SignedIn()) return;
    // One at a time: a second sync would send the records in flight again.
    if (IsSyncing()) return;
    // Set before the connection check, so IsSyncing() is already true while the answer is awaited.
    sync_ = std::make_shared<Sync>();
    VD_ClientUi::Current().ShowBusy();
    engine::Ref<VD_OfflineCacheManager> self(this);
    VD_Resource::CheckInternetConnection([self](const engine::HttpResult& result) {
        // The manager may be gone when the answer arrives; the callback then does nothing.
        if (VD_OfflineCacheManager* m = self.get())
            return m->CallBackSyncOfflineCachesCheckInternet(result);
        return 0;
    });
}

int VD_OfflineCacheManager::CallBackSyncOfflineCachesCheckInternet(
    const engine::HttpResult& result) {
    if (!sync_ || sync_->started) sync_ = std::make_shared<Sync>();
    std::shared_ptr<Sync> sync = sync_;
    sync->started = true;
    if (result.hasError()) {
        sync->finished = true;
        VD_ClientUi::Current().HideBusy();
        VD_Redaction::DebugLog("No internet connection!");
        return 0;
    }
    for (const std::string& name : fileNames) {
        std::string path = GetApplicationPath() + "/" + name;
        sync->paths.push_back(path);
        std::vector<std::string> lines;
        {
            std::lock_guard lock(*lockFor(path));
            if (IsFileExist(path)) lines = ReadRecords(path);
        }
        for (const std::string& line : lines) {
            auto record = line.empty() ? std::nullopt : VD_Json::ParseObjectModel(line);
            if (!record || !record->is_object()) {
                // Never sendable: dropped with the sent ones.
                VD_Redaction::DebugLog("Cache parsing error");
                sync->remove[path].insert(line);
                continue;
            }
            std::string kind = VD_Utility::ParseString(*record, "cache_type");
            auto sender = senders().find(kind);
            if (sender == senders().end()) {
                engine::Log::Warning("No sender for cached records of kind \"" + kind + "\" in " +
                                     name + "; kept for a later sync");
                continue;
            }
            sync->queue.push_back({path, line, std::move(*record), sender->second});
        }
    }
    sync->SendNext();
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

// Appends and syncs both build their paths from this folder, which gives them the same key in
// lockFor.
std::string VD_OfflineCacheManager::GetApplicationPath() {
    return engine::Application::persistentDataPath();
}

bool VD_OfflineCacheManager::IsFileExist(const fs::path& filePath) {
    return VD_CacheManager::IsFileExist(filePath);
}

// This and the two functions below pass the url on to VD_CacheManager unchanged and do not take
// the per-file locks used above.
bool VD_OfflineCacheManager::HasDataExist(std::string_view url) {
    return VD_CacheManager::HasDataExist(url);
}

void VD_OfflineCacheManager::SaveDataToFile(std::string_view url, std::string_view data) {
    VD_CacheManager::SaveDataToFile(url, data);
}

std::string VD_OfflineCacheManager::LoadDataFromFile(std::string_view url) {
    return VD_CacheManager::LoadDataFromFile(url);
}
