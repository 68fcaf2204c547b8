#pragma once
// The designs of the song screens in the main screen's style: the list with big numbered rows,
// their not-downloaded markers and the download-all button; the song screen with its title, the
// karaoke lines (normal and highlight looks), the plain-lyrics panel, big transport buttons, the
// position slider and the times. Both have a back button at the top left.

#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/pool/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "shell/pools/SpawnManager.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"
#include "songs/lyrics/LyricsReader.h"
#include "songs/player/AudioPlayer.h"
#include "songs/screens/Menu_SongDetails.h"
#include "songs/screens/Menu_SongsList.h"

namespace app {

class SongPrefabs {
public:
    // One karaoke line: the base label, and over it the highlight label inside a mask that
    // grows from the left.
    static engine::Prefab KaraokeLine(const ShellArt& art);
    // One row of the song list.
    static engine::Prefab SongRow(const ShellArt& art);
    static void FillTemplates(SpawnManager& spawner, const ShellArt& art);

    static Menu_SongsList* SongsListMenu(engine::GameObject* parent, const ShellArt& art);
    static Menu_SongDetails* SongDetailsMenu(engine::GameObject* parent, const ShellArt& art);

    // What the song screen shows, built into `root`; the demo screen uses it too.
    struct SongView {
        engine::Ref<UI_Button> back;
        engine::Ref<FontSelector> title;
        engine::Ref<LyricsReader> reader;
        engine::Ref<AudioPlayer> player;
        engine::Ref<engine::GameObject> plainLyrics;
        engine::Ref<FontSelector> plainText;
        engine::Ref<engine::ui::RectTransform> plainContent;
    };
    static SongView BuildSongView(engine::GameObject* root, const ShellArt& art);
};

} // namespace app
