#include "app/songs/SongDemo.h"

#include "app/look/ShellWidgets.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Slider.h"
#include "shell/pools/SpawnManager.h"
#include "shell/state/GlobalVariables.h"
#include "text/Localisation.h"
#include "text/UI_FontManager.h"

namespace app {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

constexpr engine::Color kHighlight{0.98f, 0.42f, 0.36f, 1};
constexpr float kLineHeight = 100; // one line per scroll step of the reader
constexpr float kLineWidth = 640;

// The screen's side of the player: a repeat or another song parses the lyrics again.
class SongDemoScreen : public engine::Behaviour {
    ENGINE_COMPONENT(SongDemoScreen)
public:
    engine::Ref<LyricsReader> reader;
    SongDemoScreen() {
        Handle("OnSongRepeat", [this] { Reload(); });
        Handle("OnSongChanged", [this] { Reload(); });
    }
    void Reload() {
        if (reader) reader->ParseLyrics(reader->strLyrics);
    }
};

ui::Text* LineText(GameObject* parent, const std::string& name, engine::Color color,
                   const ShellArt& art) {
    ui::Text* t = ShellWidgets::Text(parent, name, "", 40, color, art, ui::TextAnchor::MiddleLeft);
    t->horizontalOverflow = ui::Text::HorizontalOverflow::Overflow;
    return t;
}

engine::Prefab LineTemplate(const ShellArt& art) {
    return {"KaraokeTextLine", [art](GameObject* parent) {
                auto* rt = ShellWidgets::Rect(parent, "KaraokeTextLine", {0.5f, 1}, {},
                                              {kLineWidth, kLineHeight});
                GameObject* o = rt->gameObject();
                auto* line = o->AddComponent<KaraokeTextLine>();
                GameObject* baseBox = ShellWidgets::Fill(o, "Base")->gameObject();
                LineText(baseBox, "Text", colors::Ink, art);
                line->baseText = baseBox->GetComponentInChildren<ui::Text>()
                                     ->gameObject()
                                     ->AddComponent<FontSelector>();

                auto* mask = ShellWidgets::Rect(o, "Mask", {0, 0.5f}, {}, {0, kLineHeight});
                mask->SetAnchors({0, 0}, {0, 1});
                mask->pivot = {0, 0.5f};
                mask->sizeDelta = {0, 0};
                mask->gameObject()->AddComponent<ui::Mask>()->showMaskGraphic = false;
                line->maskRectTrans = mask;
                auto* over = ShellWidgets::Rect(mask->gameObject(), "Overlay", {0, 0.5f}, {},
                                                {kLineWidth, kLineHeight});
                over->pivot = {0, 0.5f};
                LineText(over->gameObject(), "Text", kHighlight, art);
                line->overlayText = over->gameObject()
                                        ->GetComponentInChildren<ui::Text>()
                                        ->gameObject()
                                        ->AddComponent<FontSelector>();
                return o;
            }};
}

ui::Slider* Bar(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                engine::Color color, const ShellArt& art) {
    ui::Image* track =
        ShellWidgets::Panel(parent, name, {0.5f, 0}, pos, size, {0.85f, 0.87f, 0.92f, 1}, art);
    ui::Image* fill = ShellWidgets::Panel(track->gameObject(), "Fill", {0, 0}, {}, {}, color, art);
    fill->rectTransform()->anchorMax = {0, 1};
    fill->rectTransform()->pivot = {0, 0.5f};
    fill->raycastTarget = false;
    auto* slider = track->gameObject()->AddComponent<ui::Slider>();
    slider->fillRect = fill->rectTransform();
    return slider;
}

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
    resources->AddComponent<SpawnManager>()->KaraokeTextLine = LineTemplate(art);

    ui::Canvas* canvas = ui::Canvas::Create("SongDemo");
    GameObject* root = canvas->gameObject();
    GameObject* screen = ShellWidgets::Fill(root, "SongDetails")->gameObject();
    auto* logic = screen->AddComponent<SongDemoScreen>();

    // The title on a banner, as on the main screen.
    ui::Image* banner = ShellWidgets::Panel(screen, "Banner", {0.5f, 1}, {0, -110}, {640, 120},
                                            colors::Banner, art);
    ShellWidgets::Label(banner->gameObject(), "Title", title, 44, colors::Ink, art)
        ->SetText(title, false, false);

    // The karaoke view: a paper panel whose mask clips the scrolling lines.
    ui::Image* paper = ShellWidgets::Panel(screen, "Karaoke", {0.5f, 0.5f}, {0, 90}, {680, 560},
                                           colors::Paper, art);
    paper->gameObject()->AddComponent<ui::Mask>();
    auto* content = ShellWidgets::Rect(paper->gameObject(), "Content", {0.5f, 1}, {0, -40},
                                       {kLineWidth, kLineHeight});
    // One line per step: the views are laid out top-down by a vertical group.
    auto* group = content->gameObject()->AddComponent<ui::VerticalLayoutGroup>();
    group->spacing = 0;
    auto* countBox = ShellWidgets::Rect(screen, "CountDown", {0.5f, 0.5f}, {0, 420}, {200, 90});
    FontSelector* countdown =
        ShellWidgets::Label(countBox->gameObject(), "Text", "", 72, colors::Songs, art);

    // The transport.
    GameObject* transport = ShellWidgets::Fill(screen, "Player")->gameObject();
    auto* source = transport->AddComponent<engine::AudioSource>();
    auto* file = transport->AddComponent<engine::Mp3FilePlayer>();
    auto* stream = transport->AddComponent<engine::Mp3StreamPlayer>();
    file->audioSource = source;
    stream->audioSource = source;
    auto* player = transport->AddComponent<AudioPlayer>();
    player->audioSource = source;
    player->filePlayer = file;
    player->streamPlayer = stream;
    player->songTime = Bar(transport, "SongTime", {0, 330}, {560, 28}, colors::Songs, art);
    auto* now = ShellWidgets::Rect(transport, "Current", {0.5f, 0}, {-280, 280}, {140, 50});
    player->songCurrentTime =
        ShellWidgets::Text(now->gameObject(), "Text", "00:00", 30, colors::Ink, art);
    auto* max = ShellWidgets::Rect(transport, "Max", {0.5f, 0}, {280, 280}, {140, 50});
    player->songMaxTime =
        ShellWidgets::Text(max->gameObject(), "Text", "00:00", 30, colors::Ink, art);
    player->btnPrevious = ShellWidgets::Button(transport, "Previous", {0.5f, 0}, {-240, 160},
                                               {140, 140}, colors::Poems, "<<", 44, art);
    player->btnPlayPause = ShellWidgets::Button(transport, "PlayPause", {0.5f, 0}, {-80, 160},
                                                {140, 140}, colors::Songs, "||", 44, art);
    player->btnNext = ShellWidgets::Button(transport, "Next", {0.5f, 0}, {80, 160}, {140, 140},
                                           colors::EnglishSongs, ">>", 44, art);
    player->btnRepeat = ShellWidgets::Button(transport, "Repeat", {0.5f, 0}, {240, 160}, {140, 140},
                                             colors::AlphabetSongs, "Repeat", 28, art);

    GameObject* readerObject = GameObject::Create("LyricsReader", screen);
    auto* reader = readerObject->AddComponent<LyricsReader>();
    reader->audioSource = source;
    reader->parentItems = content;
    reader->txtCountDown = countdown;
    reader->heightOffset = int32_t(kLineHeight);
    logic->reader = reader;

    // One song, from its file.
    VD_AudioContent song;
    song.title = title;
    song.lyrics = lyrics;
    GlobalVariables::curAudioContents = {song};
    GlobalVariables::audioContentStruct = AudioContentStruct{song, 0};
    AudioPlayer::GetFilePath = [songFile](const VD_AudioContent&) { return songFile; };

    // Starts once the reader has kept its container's place.
    engine::Ref<LyricsReader> readerRef(reader);
    engine::Ref<AudioPlayer> playerRef(player);
    engine::Ref<GameObject> screenRef(screen);
    reader->Invoke("DemoStart", 0.05f);
    reader->Handle("DemoStart", [readerRef, playerRef, screenRef, song] {
        if (!readerRef || !playerRef) return;
        playerRef->StreamAudio(screenRef.get(), song);
        playerRef->SetupAudio();
        readerRef->ParseLyrics(song.lyrics);
    });
    d.reader = reader;
    d.player = player;
    return d;
}

} // namespace app
