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

    // Each value: who writes it -> who reads it. Nothing else of the app is held app-wide here.
    // UI_Button and UI_ToggleButton lock and free it around a tap -> they, and scripts' waits.
    static inline bool canButtonClick = true;
    // HUDBox, as boxes open and close -> HUDBox (the back key) and Menu_Main.
    static inline bool bShowingPopupBox = false;
    // Menu_SongsList, when a row is tapped -> Menu, whose default back action returns there.
    static inline MenuType lastMenu = MenuType::None;
    // Menu_Main's category buttons -> Menu_SongsList's title.
    static inline std::string strTitleID;
    // Menu_Main's category buttons -> Menu_SongsList, which shows that category.
    static inline SongType songType = SongType::Songs;
    // MyConfigurationsManager's catalog sync (through CatalogLists, since the catalog sits below
    // the shell) -> the catalog itself; no screen reads the groups.
    static inline std::vector<VD_AudioGroup>& audioGroups = CatalogLists::audioGroups;
    // MyConfigurationsManager's catalog sync (through CatalogLists) -> Menu_SongsList's rows.
    static inline std::vector<VD_AudioContent>& audioContents = CatalogLists::audioContents;
    // Menu_SongsList, when a row is tapped -> AudioPlayer's next and previous.
    static inline std::vector<VD_AudioContent> curAudioContents;
    // Menu_SongsList, when a row is tapped, and AudioPlayer's next and previous ->
    // Menu_SongDetails, which plays it.
    static inline std::optional<AudioContentStruct> audioContentStruct;
    // Box_SSOLogin, when the server confirms the stored sign-in -> Box_SSOLogin.
    static inline bool bAuthorised = false;
    // Menu_Main's once-per-run version check sets it; Box_MyProfileExtended's logout clears it.
    static inline bool bUpdatedChecked = false;
    // Analytics working data: VD_AnalyticsEvent, through ShellClientUi -> nobody yet; none
    // until set.
    static inline std::string type;
    static inline std::optional<Record> custom_data;
    // TracedLetters -> VD_PlayerBase's key/value post, through ShellClientUi; none until set.
    static inline std::optional<Record> keyvalue_data;
    // Box_PhoneNumber -> FBAccountKit's verification page.
    static inline std::string verifyingPhoneNum;

    // U+1040 to U+1049, indexed by digit value.
    static inline const std::array<std::string, 10> numbersMyanmar = {
        "\u1040", "\u1041", "\u1042", "\u1043", "\u1044",
        "\u1045", "\u1046", "\u1047", "\u1048", "\u1049"};

    // The current player and user records: read from the profile ("Player", "User") the first
    // time, then kept; setting one replaces the kept record. An unset or unreadable profile
    // value reads as null. The account records set and forget them through ShellClientUi ->
    // the profile boxes, the player panel, MyUtility, sharing, Facebook and TracedLetters.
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
