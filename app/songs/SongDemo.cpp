/*
 * Sets up a small world for one song and starts it. The shared services come first (texts, fonts,
 * object pool, row templates), then the canvas with the song view, then the globals that describe
 * the song. Playback starts from a delayed message, once the view has had time to settle. From
 * then on the repeat and song-changed messages go through a small screen behaviour that parses the
 * lyrics again.
 */
#include "app/songs/SongDemo.h"

#include "app/look/DesignMessages.h"
#include "app/look/ShellWidgets.h"
#include "app/songs/SongPrefabs.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/Canvas.h"
#include "shell/pools/SpawnManager.h"
#include "shell/state/GlobalVariables.h"
#include "songs/SongsMessages.h"
#include "text/Localisation.h"
#include "text/UI_FontManager.h"

namespace app {

using engine::GameObject;
namespace ui = engine::ui;

namespace {

// The screen's side of the player: a repeat or another song parses the lyrics again.
class SongDemoScreen : public engine::Behaviour {
    ENGINE_COMPONENT(SongDemoScreen)
public:
    engine::Ref<LyricsReader> reader;
    SongDemoScreen() {
        Handle(SongsMessages::OnSongRepeat, [this] { Reload(); });
        Handle(SongsMessages::OnSongChanged, [this] { Reload(); });
    }
    void Reload() {
        // The handlers are registered in the constructor, before the reader is assigned, so a
        // message may arrive with no reader set.
        if (reader) reader->ParseLyrics(reader->strLyrics);
    }
};

} // namespace

SongDemo SongDemo::Build(const ShellArt& art, const std::string& songFile,
                         const std::string& lyrics, const std::string& title) {
    SongDemo d;
    GameObject* resources = GameObject::Create("Resources");
    resources->AddComponent<Localisation>(art.languageConfig, art.platformConfig);
    auto* fonts = resources->AddComponent<UI_FontManager>();
    fonts->fontUnicode = art.fontUnicode;
    fonts->fontMyanmar = art.fontMyanmar;
    engine::ObjectPool::Create(std::string(VD_SpawnManager::PoolName));
    SongPrefabs::FillTemplates(*resources->AddComponent<SpawnManager>(), art);

    ui::Canvas* canvas = ui::Canvas::Create("SongDemo");
    GameObject* root = canvas->gameObject();
    GameObject* screen = ShellWidgets::Fill(root, "SongDetails")->gameObject();
    auto* logic = screen->AddComponent<SongDemoScreen>();
    SongPrefabs::SongView view = SongPrefabs::BuildSongView(screen, art);
    // The plain lyrics panel has the same place and size as the karaoke panel and is built after
    // it, so left active it would cover the lines.
    view.plainLyrics->SetActive(false);
    view.title->SetText(title, false, false);
    logic->reader = view.reader;

    // One song, from its file.
    VD_AudioContent song;
    song.title = title;
    song.lyrics = lyrics;
    GlobalVariables::curAudioContents = {song};
    GlobalVariables::audioContentStruct = AudioContentStruct{song, 0};
    view.player->localFile = songFile;

    // Starts once the reader has kept its container's place.
    engine::Ref<LyricsReader> readerRef = view.reader;
    // The handler runs later, when the view may already be gone, so it holds Refs it can test and
    // its own copy of the song.
    engine::Ref<AudioPlayer> playerRef = view.player;
    engine::Ref<GameObject> screenRef(screen);
    view.reader->Invoke(DesignMessages::DemoStart, 0.05f);
    view.reader->Handle(DesignMessages::DemoStart, [readerRef, playerRef, screenRef, song] {
        if (!readerRef || !playerRef) return;
        playerRef->StreamAudio(screenRef.get(), song);
        playerRef->SetupAudio();
        readerRef->ParseLyrics(song.lyrics);
    });
    d.reader = view.reader;
    d.player = view.player;
    return d;
}

} // namespace app
