// Arbitrary bytes as catalog replies and local catalog files (song and video records, their
// display form), as configuration replies and stored configuration texts (the records, the
// parsed objects and the typed values read from them), and as application records: none may
// crash, hang or leak, and a list is replaced whole or not at all.
#include "catalog/CatalogLists.h"
#include "catalog/MyConfigurationsManager.h"
#include "catalog/VD_Application.h"
#include "catalog/VD_AudioContent.h"
#include "catalog/VD_AudioGroup.h"
#include "catalog/VD_Configuration.h"
#include "catalog/VD_Setting.h"
#include "catalog/VD_VideoContent.h"
#include "catalog/VD_VideoGroup.h"
#include "client/VD_Resource.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto store = std::filesystem::temp_directory_path() /
                 ("lorra-fuzz-catalog-" + std::to_string(::getpid()) + ".sqlite");
    engine::PreferenceStore::UseFile(store);
    PlayerProfile::Language("Myanmar");     // the display shaping runs on every "mm" text
    VD_Profile::ConfigGlobalSettings("{}"); // the typed readers read, rather than warn
    engine::Log::SetLevel(engine::LogLevel::Error);
    return 0;
}

namespace {

template <class R>
void records(const VD_JObject& list) {
    for (const auto& item : list) {
        R record(item);
        record.ProcessTexts();
        record.ProcessTexts();
    }
}

// Replacing a list by a text either fills it with every element or leaves it as it was.
template <class R>
void wholeOrNothing(std::vector<R>& list, bool (MyConfigurationsManager::*load)(std::string_view),
                    MyConfigurationsManager& manager, std::string_view text) {
    list.assign(1, R());
    const bool loaded = (manager.*load)(text);
    if (!loaded && list.size() != 1) std::abort();
    if (loaded) {
        auto array = VD_Json::ParseObjectModel(text);
        if (!array || !array->is_array() || array->size() != list.size()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(bytes), size);
    static MyConfigurationsManager manager; // its readers, without a scene

    int code = 0;
    const VD_JObject list = VD_Resource::LoadJDataArray(body, code);
    records<VD_AudioGroup>(list);
    records<VD_AudioContent>(list);
    records<VD_VideoGroup>(list);
    records<VD_VideoContent>(list);
    const VD_JObject one = VD_Resource::LoadJData(body, code);
    VD_AudioContent song(one);
    (void)VD_Utility::ParseString(song.audios, "128kbps");
    VD_VideoContent video(one);
    VD_Application application(one);
    (void)application.title_mm();
    (void)application.GetDownloadLink();
    if (auto whole = VD_Json::ParseObjectModel(body)) {
        VD_Application bare(*whole);
        VD_Application inner(VD_Utility::ParseHashtable(*whole, "application"));
    }
    const VD_Table table = VD_Resource::LoadData(body, code);
    VD_Configuration configuration(table);
    VD_Setting setting(table);
    (void)VD_Json::Dump(setting.data);

    // The local catalog files.
    wholeOrNothing(CatalogLists::audioGroups, &MyConfigurationsManager::LoadToGlobalAudioGroups,
                   manager, body);
    wholeOrNothing(CatalogLists::audioContents, &MyConfigurationsManager::LoadToGlobalAudioContents,
                   manager, body);
    (void)manager.GetAudioContents("g");

    // The stored configuration texts and the values read from them.
    auto parsed = ConfigurationsManager::ParseTexts(body, body);
    manager.configGame = std::move(parsed.game);
    manager.game_types = std::move(parsed.types);
    manager.configs = std::move(parsed.configs);
    manager.configGlobalSettigs = std::move(parsed.settings);
    (void)manager.BonusCredits();
    (void)manager.BonusWatchAudio();
    (void)manager.CanTransfer();
    (void)manager.GetCustomerServiceNumbers();
    (void)manager.GetCDNSettings();

    CatalogLists::audioGroups.clear();
    CatalogLists::audioContents.clear();
    return 0;
}
