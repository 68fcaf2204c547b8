#include "catalog/MyConfigurationsManager.h"

#include "catalog/CatalogLists.h"
#include "client/VD_ClientUi.h"
#include "client/VD_FailureText.h"
#include "client/VD_NativeWrapper.h"
#include "client/VD_Redaction.h"
#include "client/VD_Utility.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/storage/Files.h"
#include "engine/tasks/TaskPool.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

// A kind's stores in progress: the newest reply wins, in the list and in the file alike.
struct CatalogStores {
    std::atomic<std::uint64_t> latest{0};
    std::mutex writing; // one write of the file at a time, never an older over a newer
};

// What differs between the song groups and the songs: file, flag, kept text, list, log lines,
// what follows a stored reply.
template <class R>
struct MyConfigurationsManager::Kind {
    std::string_view file;
    const char* savingLog;
    bool logLoading;
    void (*setSynced)(bool);
    std::string MyConfigurationsManager::*text;
    std::vector<R>& list;
    const char* what; // the request's name in the log
    CatalogStores& stores;
    void (*stored)();
};

namespace {

// The catalog's request: page 0 of 120 in the server's index order.
constexpr const char* OrderBy = "index";
constexpr int32_t Order = 1, PageIndex = 0, CountPerPage = 120;

template <class R>
std::vector<R> RecordsOf(const VD_JObject& array) {
    std::vector<R> records;
    records.reserve(array.size());
    // Each record is built in place from its JSON object through the explicit constructor of R, in
    // the server's order.
    for (const auto& item : array) records.emplace_back(item);
    return records;
}

// A reply made ready on a worker: its code, and on 200 the file's text, the records and whether
// the file holds them.
template <class R>
struct StoredReply {
    int code = -1;
    std::string text;
    std::vector<R> records;
    bool written = false;
    bool superseded = false; // a newer reply came before this one reached the file
};

CatalogStores groupStores, contentStores;

} // namespace

const MyConfigurationsManager::Kind<VD_AudioGroup>& MyConfigurationsManager::Groups() {
    static const Kind<VD_AudioGroup> kind{
        AudioGroupsFile,
        "Saving audio group file to : ",
        false,
        [](bool value) { PlayerProfile::AudioGroupsSynced(value); },
        &MyConfigurationsManager::strAudioGroups,
        CatalogLists::audioGroups,
        "The song groups",
        groupStores,
        [] {}};
    return kind;
}

const MyConfigurationsManager::Kind<VD_AudioContent>& MyConfigurationsManager::Contents() {
    static const Kind<VD_AudioContent> kind{
        AudioContentsFile,
        "Saving audio content file to : ",
        true,
        [](bool value) { PlayerProfile::AudioContentsSynced(value); },
        &MyConfigurationsManager::strAudioContents,
        CatalogLists::audioContents,
        "The song list",
        contentStores,
        [] { VD_ClientUi::Current().ShowToast("ID_SongsUpdated", true); }};
    return kind;
}

void MyConfigurationsManager::DownloadLatestConfigurations(bool bForce) {
    ConfigurationsManager::DownloadLatestConfigurations(bForce);
    // The replies arrive later, when this component may be gone; the lambdas hold a Ref and give 0
    // without touching anything if it has become null.
    engine::Ref<MyConfigurationsManager> self(this);
    // The load is part of the test: with the flag set, LoadCacheAudioGroups fills the list and no
    // request follows. With the flag unset, the file is not read at all.
    if (!PlayerProfile::AudioGroupsSynced() || !LoadCacheAudioGroups()) {
        PlayerProfile::AudioGroupsSynced(false);
        VD_AudioGroup::GetAudioGroups(OrderBy, Order, PageIndex, CountPerPage,
                                      [self](const engine::HttpResult& r) {
                                          MyConfigurationsManager* m = self.get();
                                          return m ? m->callbackAudioGroups(r) : 0;
                                      });
    }
    if (!PlayerProfile::AudioContentsSynced() || !LoadCacheAudioContents()) {
        // Cleared before the request, so a reply that fails or never comes leaves the songs marked
        // for fetching. This matters when the flag was set but the file could not be loaded.
        PlayerProfile::AudioContentsSynced(false);
        VD_AudioContent::GetAudioContents(OrderBy, Order, PageIndex, CountPerPage,
                                          [self](const engine::HttpResult& r) {
                                              MyConfigurationsManager* m = self.get();
                                              return m ? m->callbackAudioContents(r) : 0;
                                          });
    } else {
        VD_Redaction::DebugLog("Songs in the catalog: " +
                               std::to_string(CatalogLists::audioContents.size()));
    }
}

int MyConfigurationsManager::callbackAudioGroups(const engine::HttpResult& result) {
    return HandleCatalogReply(result, Groups());
}

int MyConfigurationsManager::callbackAudioContents(const engine::HttpResult& result) {
    return HandleCatalogReply(result, Contents());
}

// -1 for a transport failure (toasted), else 0: the reply is parsed, made into records and
// written to its file on a worker, so the frame thread never waits for the parse or the disk.
// The frame thread then takes the finished records: on 200 the list is filled and the flag set
// once the file holds the catalog (a failed write leaves it unset, so the next refresh asks
// again); any other code is toasted. A newer reply of the same kind supersedes an older one
// still on its way; a result whose manager has gone is dropped.
template <class R>
int MyConfigurationsManager::HandleCatalogReply(const engine::HttpResult& result,
                                                const Kind<R>& kind) {
    if (result.hasError()) {
        VD_FailureText::Toast(result, kind.what);
        return -1;
    }
    const std::uint64_t generation = ++kind.stores.latest;
    const std::string path = GetApplicationPath() + std::string(kind.file);
    engine::Ref<MyConfigurationsManager> self(this);
    auto sent = std::make_shared<const engine::HttpResult>(result);
    engine::Tasks::Run(
        [sent, path, generation, &kind] {
            StoredReply<R> reply;
            const VD_JObject array = VD_Resource::LoadJDataArray(sent->text(), reply.code);
            if (reply.code != 200) return reply;
            reply.text = array.dump(4, ' ', false, nlohmann::detail::error_handler_t::replace);
            reply.records = RecordsOf<R>(array);
            std::lock_guard lock(kind.stores.writing);
            if (kind.stores.latest != generation)
                reply.superseded = true;
            else
                reply.written = engine::Files::ReplaceAtomically(path, reply.text);
            return reply;
        },
        [self, sent, path, generation, &kind](StoredReply<R> reply) {
            MyConfigurationsManager* m = self.get();
            if (!m || reply.superseded || kind.stores.latest != generation) return;
            if (reply.code != 200) {
                // The server's own refusal, or a short text of the tables; the details logged.
                VD_FailureText::Toast(*sent, kind.what);
                return;
            }
            m->*kind.text = std::move(reply.text);
            kind.list = std::move(reply.records);
            engine::Log::Info(kind.savingLog + path);
            if (reply.written)
                kind.setSynced(true);
            else
                engine::Log::Warning("Could not write " + path +
                                     "; the catalog is asked for again at the next refresh");
            kind.stored();
        });
    return 0;
}

template <class R>
bool MyConfigurationsManager::LoadToGlobal(std::string_view text, const Kind<R>& kind) {
    auto array = VD_Json::ParseObjectModel(text);
    if (!array || !array->is_array()) return false;
    kind.list = RecordsOf<R>(*array);
    return true;
}

template <class R>
bool MyConfigurationsManager::LoadCache(const Kind<R>& kind) {
    const std::string path = GetApplicationPath() + std::string(kind.file);
    if (kind.logLoading) engine::Log::Info("Loading from : " + path);
    std::optional<std::string> text = engine::Files::ReadAll(path);
    // `text` stays set when only the parsing failed, which is how the warning below tells a
    // damaged file from a missing one.
    if (!text || !LoadToGlobal(*text, kind)) {
        engine::Log::Warning("The local catalog file " + path +
                             (text ? " is damaged" : " is missing") +
                             "; it is fetched from the server again");
        return false;
    }
    // Moved only now, because LoadToGlobal reads through a view of this string. Groups and songs
    // both land here, so the later load wins.
    strContents = std::move(*text);
    engine::Log::Info("Loaded : " + path);
    return true;
}

bool MyConfigurationsManager::LoadToGlobalAudioGroups(std::string_view text) {
    return LoadToGlobal(text, Groups());
}

bool MyConfigurationsManager::LoadToGlobalAudioContents(std::string_view text) {
    return LoadToGlobal(text, Contents());
}

bool MyConfigurationsManager::LoadCacheAudioGroups() {
    return LoadCache(Groups());
}

bool MyConfigurationsManager::LoadCacheAudioContents() {
    return LoadCache(Contents());
}

void MyConfigurationsManager::CacheFacebookShares() {
    engine::Files::ReplaceAtomically(GetApplicationPath() + std::string(FacebookSharesFile),
                                     strFacebookShares);
}

std::vector<VD_AudioContent>
MyConfigurationsManager::GetAudioContents(std::string_view audio_group_id) const {
    std::vector<VD_AudioContent> songs;
    // A linear pass that copies each match; an id that no song carries gives an empty vector.
    for (const auto& song : CatalogLists::audioContents)
        if (song.audio_group_id == audio_group_id) songs.push_back(song);
    return songs;
}

std::string MyConfigurationsManager::GetApplicationPath() {
    return engine::Application::persistentDataPath();
}

bool MyConfigurationsManager::IsFileExist(const std::string& filePath) {
    std::error_code ec;
    // With the error code overload, a path that cannot be examined gives false instead of
    // throwing.
    return std::filesystem::exists(filePath, ec);
}

// This and the three getters below read `configs` anew on each call, so they follow the base when
// it replaces that object after a parse.
int32_t MyConfigurationsManager::BonusCredits() const {
    return ConfigsInt("bonus_credits");
}

int32_t MyConfigurationsManager::BonusFacebookShare() const {
    return ConfigsInt("bonus_facebook_share");
}

int32_t MyConfigurationsManager::BonusFacebookInvite() const {
    return ConfigsInt("bonus_facebook_invite");
}

int32_t MyConfigurationsManager::BonusWatchAudio() const {
    return ConfigsInt("bonus_watch_audio");
}

bool MyConfigurationsManager::CanTransfer() const {
    // Until a configuration has been parsed, transfer is refused.
    if (!configs) return false;
    // A case-sensitive substring search: with the text "MM,TH" and the device code "TH", find
    // gives 3, so the result is true.
    return VD_Utility::ParseString(*configs, "countries_to_allow_transfer")
               .find(VD_NativeWrapper::NetworkCountryISO()) != std::string::npos;
}

std::vector<std::string> MyConfigurationsManager::GetCustomerServiceNumbers() {
    if (VD_Profile::ConfigGlobalSettings().empty()) {
        ShowSyncWarning();
        return {};
    }
    std::vector<std::string> numbers;
    // The settings may be stored while the game configuration is not parsed yet; the list is then
    // empty and no box is shown.
    if (configGame)
        for (const auto& number : VD_Utility::ParseArray(*configGame, "customer_service_numbers"))
            numbers.push_back(VD_Utility::TextForm(number));
    return numbers;
}
