/*
 * Shows one catalog group as rows and passes a tapped song on to the details screen. SetupMenu
 * picks the group, and InitialiseItems filters the global song list into audioContents and spawns
 * the rows from it. A row's tap returns as OnAudioSelected, which publishes the song and its list
 * through GlobalVariables before the next menu is created. The download run works on the same
 * audioContents.
 */
#include "songs/screens/Menu_SongsList.h"

#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/pools/SpawnManager.h"
#include "shell/state/GlobalVariables.h"
#include "songs/SongsMessages.h"
#include "songs/downloads/AssetBundlesManager.h"
#include "songs/screens/SongScreens.h"

Menu_SongsList::Menu_SongsList() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle(SongsMessages::onDownloadAll, [this] { onDownloadAll(); });
    Handle<AudioContentStruct>(SongsMessages::OnAudioSelected,
                               [this](AudioContentStruct chosen) { OnAudioSelected(chosen); });
    // Setting up again respawns the rows, and each row checks its file anew, which refreshes the
    // markers.
    Handle(SongsMessages::AllAudiosDownloaded, [this] { SetupMenu(); });
    Handle<std::string>(SongsMessages::OnVideoGroupChanged,
                        [this](std::string groupID) { InitialiseItems(groupID); });
}

void Menu_SongsList::Started() {
    Menu::Started();
    // Without a button bound_ stays false, so a later start can still bind it; once bound, a
    // repeated start adds no second listener.
    if (bound_ || !btnDownloadAll) return;
    bound_ = true;
    btnDownloadAll->AddEventListener(gameObject(), SongsMessages::onDownloadAll,
                                     AppMessages::onSelectionChanged);
}

void Menu_SongsList::SetupMenu() {
    Menu::SetupMenu();
    if (txtTitle) txtTitle->SetText(GlobalVariables::strTitleID, true, false);
    switch (GlobalVariables::songType) {
    case SongType::Songs:
        InitialiseItems(std::string(SongsGroup));
        break;
    case SongType::Poems:
        InitialiseItems(std::string(PoemsGroup));
        break;
    case SongType::EnglishSongs:
        InitialiseItems(std::string(EnglishSongsGroup));
        break;
    case SongType::Alphabets:
        break;
    }
}

void Menu_SongsList::InitialiseItems(const std::string& groupID) {
    // Rows go back before the references are dropped, since clearing first would leave nothing to
    // reach them by.
    for (auto& item : contentItems)
        if (item) item->DeSpawn();
    contentItems.clear();

    audioContents.clear();
    for (const auto& song : GlobalVariables::audioContents)
        if (song.audio_group_id == groupID) {
            // Kept as the server sent them: the player moves through this list and finds each
            // song's file under its title; only the rows draw the display form.
            audioContents.push_back(song);
        }

    SpawnManager* spawner = SpawnManager::instance();
    // audioContents is already filled here, so download-all still knows the group when no rows can
    // be spawned.
    if (!spawner) return;
    for (size_t k = 0; k < audioContents.size(); ++k) {
        auto* item = spawner->SpawnAudioContentItem<AudioContentItem>(parentItems.get());
        if (!item) continue;
        // The index is the song's place in audioContents, not the count of rows: if the spawn for
        // k = 1 fails, the rows read 1 and 3, and the third still names audioContents[2].
        item->Initialise(int32_t(k), gameObject(), audioContents[k]);
        contentItems.emplace_back(item);
    }
}

void Menu_SongsList::OnAudioSelected(const AudioContentStruct& chosen) {
    GlobalVariables::lastMenu = MenuType::SongsListMenu;
    DestroyMenu();
    // Both globals must be set before CreateMenu, because the details screen reads its song from
    // them when it is set up.
    GlobalVariables::audioContentStruct = chosen;
    GlobalVariables::curAudioContents = audioContents;
    if (MainMenuManager* manager = MainMenuManager::instance())
        manager->CreateMenu(MenuType::SongDetailsMenu);
}

void Menu_SongsList::onDownloadAll() {
    if (AssetBundlesManager::NumOfFilesToDownload(audioContents) <= 0) return;
    AssetBundlesManager* downloads = AssetBundlesManager::instance();
    if (!downloads) return;
    downloads->Show();
    // The run is started as this screen's own sequence, so LeaveDownloads can stop it.
    StartSequence(downloads->CheckAudios(gameObject(), audioContents));
}

void Menu_SongsList::DestroyMenu() {
    Menu::DestroyMenu();
    SongScreens::LeaveDownloads(*this);
}

void Menu_SongsList::onBack() {
    if (!bActive || !SongScreens::MayGoBack()) return;
    if (MainMenuManager* manager = MainMenuManager::instance())
        manager->CreateMenu(MenuType::MainMenu);
    Deactivate();
}
