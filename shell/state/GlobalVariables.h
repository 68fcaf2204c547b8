#pragma once
// The app-wide state for the whole process: the click gate, the popup flag, the chosen category
// and song, the cached catalog lists and working data. Frame thread only; single fields are reset
// by the screens that own them, never the whole.

#include "catalog/AudioContentStruct.h"
#include "catalog/CatalogLists.h"
#include "catalog/VD_AudioContent.h"
#include "catalog/VD_AudioGroup.h"
#include "shell/state/MenuType.h"
#include "shell/state/SongType.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GlobalVariables {
public:
    // The account records and working data, kept as their JSON objects.
    using Record = nlohmann::ordered_json;

    static inline bool canButtonClick = true;
    static inline bool bShowingPopupBox = false;
    static inline MenuType lastMenu = MenuType::None;
    static inline std::string strTitleID;
    static inline SongType songType = SongType::Songs;
    // The catalog's lists, which its configuration manager fills: the same objects as
    // CatalogLists', under these names.
    static inline std::vector<VD_AudioGroup>& audioGroups = CatalogLists::audioGroups;
    static inline std::vector<VD_AudioContent>& audioContents = CatalogLists::audioContents;
    static inline std::vector<VD_AudioContent> curAudioContents;
    static inline std::optional<AudioContentStruct> audioContentStruct;
    static inline bool bAuthorised = false;
    static inline bool bUpdatedChecked = false;
    // Analytics and player key/value working data; none until set.
    static inline std::string type;
    static inline std::optional<Record> custom_data;
    static inline std::optional<Record> keyvalue_data;
    static inline std::string verifyingPhoneNum;

    // U+1040 to U+1049, indexed by digit value.
    static inline const std::array<std::string, 10> numbersMyanmar = {
        "\u1040", "\u1041", "\u1042", "\u1043", "\u1044",
        "\u1045", "\u1046", "\u1047", "\u1048", "\u1049"};

    // The current player and user records: read from the profile ("Player", "User") the first
    // time, then kept; setting one replaces the kept record. An unset or unreadable profile
    // value reads as null.
    static const Record& Player();
    static void SetPlayer(Record player);
    static const Record& User();
    static void SetUser(Record user);
    // Forget the kept record(s), so the next read goes to the profile again.
    static void ForgetPlayer();
    static void ForgetUser();
    static void ForgetAccountRecords();

    // Every ASCII digit replaced by the Myanmar digit of the same value; all else unchanged.
    static std::string ConvertToZawgyi(std::string_view text);
};
