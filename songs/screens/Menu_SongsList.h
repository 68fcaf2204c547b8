#pragma once
// The song list: the songs of one catalog group (songs, poems or English songs) as numbered rows
// with a marker on those not yet on the device, a button that downloads all missing ones, and a
// tap that opens a song on the details screen.

#include "catalog/AudioContentStruct.h"
#include "catalog/VD_AudioContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"
#include "songs/screens/AudioContentItem.h"

#include <string>
#include <string_view>
#include <vector>

class Menu_SongsList : public Menu {
    ENGINE_COMPONENT(Menu_SongsList)
public:
    static Menu_SongsList* instance() { return engine::SceneSingleton<Menu_SongsList>::instance(); }

    // The audio groups the song categories list.
    static constexpr std::string_view SongsGroup = "5cfe37850d9ec332716051d3";
    static constexpr std::string_view PoemsGroup = "5d00bd440d9ec35214027a08";
    static constexpr std::string_view EnglishSongsGroup = "5d00bd490d9ec35214027a09";

    engine::Ref<FontSelector> txtTitle;
    engine::Ref<engine::GameObject> parentItems;
    engine::Ref<UI_Button> btnDownloadAll;
    std::vector<engine::Ref<AudioContentItem>> contentItems;
    std::vector<VD_AudioContent> audioContents;

    Menu_SongsList();

    void Started() override;
    void SetupMenu() override;
    void InitialiseItems(const std::string& groupID);
    void OnAudioSelected(const AudioContentStruct& audioContentStruct);
    void onDownloadAll();
    // Leaving the screen ends its download run: no file half there, no message after it.
    void DestroyMenu() override;
    void onBack() override;

private:
    bool bound_ = false;
};
