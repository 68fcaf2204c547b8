#include "songs/screens/Menu_SongDetails.h"

#include "catalog/CatalogText.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/state/GlobalVariables.h"
#include "songs/SongsMessages.h"
#include "songs/downloads/AssetBundlesManager.h"
#include "songs/screens/SongScreens.h"

Menu_SongDetails::Menu_SongDetails() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle(SongsMessages::AudioDownloaded, [this] { AudioDownloaded(); });
    // The manager has already raised its toast; play then streams the song.
    Handle(SongsMessages::AudioFailedToDownload, [] {});
    Handle(SongsMessages::OnSongChanged, [this] { OnSongChanged(); });
    Handle(SongsMessages::OnSongRepeat, [this] { OnSongRepeat(); });
}

void Menu_SongDetails::SetupMenu() {
    Menu::SetupMenu();
    Initialise();
}

void Menu_SongDetails::Initialise() {
    if (GlobalVariables::audioContentStruct)
        audioContent = GlobalVariables::audioContentStruct->audioContent;
    // The record stays as the server sent it (its title names the song's file, for the player
    // too); the screen draws the display form of its title and lyrics.
    std::string title = audioContent.title;
    CatalogText::ToDisplayForm(title);
    if (txtTitle) txtTitle->SetText(title, true, false);
    InitialiseLyrics();
    if (audioPlayer) {
        audioPlayer->Stop();
        audioPlayer->ShowNotPlaying();
        // The player knows the song on display before its file is checked: when the file cannot
        // be had, next and previous still reach this screen and play streams this song.
        audioPlayer->listener = gameObject();
        audioPlayer->audioContent = audioContent;
    }
    if (AssetBundlesManager* downloads = AssetBundlesManager::instance())
        StartSequence(downloads->CheckAudio(gameObject(), audioContent));
}

void Menu_SongDetails::InitialiseLyrics() {
    std::string lyrics = audioContent.lyrics;
    CatalogText::ToDisplayForm(lyrics);
    if (objLyrics) objLyrics->SetActive(false);
    if (!lyricsReader || lyricsReader->ParseLyrics(lyrics)) return;
    if (objLyrics) objLyrics->SetActive(true);
    if (txtLyrics) txtLyrics->SetText(lyrics, true, false);
    if (transformLyrics) {
        engine::Vector2 at = transformLyrics->anchoredPosition();
        at.y = 0;
        transformLyrics->SetAnchoredPosition(at);
    }
}

void Menu_SongDetails::AudioDownloaded() {
    if (!audioPlayer) return;
    audioPlayer->StreamAudio(gameObject(), audioContent);
    audioPlayer->SetupAudio();
}

void Menu_SongDetails::DestroyMenu() {
    Menu::DestroyMenu();
    SongScreens::LeaveDownloads(*this);
}

void Menu_SongDetails::onBack() {
    if (!bActive || !SongScreens::MayGoBack()) return;
    if (audioPlayer) audioPlayer->Reset();
    DestroyMenu();
    if (MainMenuManager* manager = MainMenuManager::instance())
        manager->CreateMenu(MenuType::SongsListMenu);
    Deactivate();
}
