#pragma once
// The song screen: the chosen song's title, its karaoke lines (or, for lyrics without timing, the
// whole text in a scrolling panel) and the player. It makes sure the song's file is there first
// (downloading it when needed) and reloads everything when the player moves to another song.

#include "catalog/VD_AudioContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/ui/RectTransform.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/FontSelector.h"
#include "songs/lyrics/LyricsReader.h"
#include "songs/player/AudioPlayer.h"

class Menu_SongDetails : public Menu {
    ENGINE_COMPONENT(Menu_SongDetails)
public:
    static Menu_SongDetails* instance() {
        return engine::SceneSingleton<Menu_SongDetails>::instance();
    }

    engine::Ref<FontSelector> txtTitle;
    engine::Ref<FontSelector> txtLyrics;
    VD_AudioContent audioContent;
    engine::Ref<LyricsReader> lyricsReader;
    engine::Ref<AudioPlayer> audioPlayer;
    engine::Ref<engine::GameObject> objLyrics;
    engine::Ref<engine::ui::RectTransform> transformLyrics;

    Menu_SongDetails();

    void SetupMenu() override;
    void Initialise();
    void InitialiseLyrics();
    void AudioDownloaded();
    void OnSongChanged() { Initialise(); }
    void OnSongRepeat() { InitialiseLyrics(); }
    // Leaving the screen ends its download run: no file half there, no message after it.
    void DestroyMenu() override;
    void onBack() override;
};
