// The song list and song screens in the main scene as the program builds it: from the main
// screen's tiles to the numbered rows of a group, their not-downloaded markers, a song with its
// karaoke lines or its plain lyrics, the player's next and previous, and the ways back; real MP3
// files on the null audio device, whose time follows the stepped clock.

#include "app/shell/MenuScene.h"
#include "catalog/CatalogText.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "devserver/DevServer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Singleton.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Automation.h"
#include "engine/ui/UiSystem.h"
#include "profile/PlayerProfile.h"
#include "shell/state/GlobalVariables.h"
#include "songs/downloads/AssetBundlesManager.h"
#include "songs/lyrics/KaraokeTextLine.h"
#include "songs/screens/AudioContentItem.h"
#include "tests/profile/ProfileFixture.h"
#include "tests/support/OfflineClient.h"
#include "tests/support/StoredCatalog.h"
#include "tests/support/Tap.h"
#include "tests/support/TempFolder.h"
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::GameObject;
namespace fs = std::filesystem;

// The ids the two tiles' lists go by. Stored songs carry one of them as their group, so the stored
// catalog gives three rows under the songs tile and two under the poems tile.
constexpr const char* kSongs = "5cfe37850d9ec332716051d3";
constexpr const char* kPoems = "5d00bd440d9ec35214027a08";

// Without LORRA_SOURCE_DIR the path is relative to the working directory, so the tests then have
// to run from the top of the source tree.
std::string Fixture(const std::string& name) {
    const char* root = std::getenv("LORRA_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/engine/audio/fixtures/" + name;
}

// A song as the server's catalog has it.
nlohmann::json Song(const std::string& title, const char* group, const std::string& lyrics) {
    // No audio address is set here: a song made this way can play only from a file in the data
    // folder, until a test fills in its "128kbps" entry.
    return {{"title", title}, {"audio_group_id", group}, {"lyrics", lyrics}};
}

// Six timed lines of two seconds each, as steps12.mp3 changes its tone.
const std::string kTimed = "[00:00]one two three[00:02]\n[00:02]four five six[00:04]\n"
                           "[00:04]seven eight[00:06]\n[00:06]nine ten[00:08]\n"
                           "[00:08]eleven[00:10]\n[00:10]twelve[00:12]";

// Lyrics without timing, longer than the panel.
const std::string kUntimed = [] {
    std::string text;
    // No line carries a [mm:ss] mark, so the reader makes no karaoke lines of it. The number at
    // the end of each line keeps the thirty apart, and a cut or reordered text would not compare
    // equal.
    for (int k = 1; k <= 30; ++k) text += "Twinkle little star " + std::to_string(k) + "\n";
    return text;
}();

// Runs the whole scene on a stored catalog of five. Places differ between catalog and list:
// audioContents holds Sun 0, Rain Poem 1, Moon 2, Stars 3, Wind Poem 4, while the songs list has
// Sun 0, Moon 1, Stars 2. So a test that edits audioContents[3] opens row 2 to see the effect.
class SongScreensTest : public ProfileFixture {
protected:
    // Everything the start reads (data path, language, sign-in, catalog, song files) has to be in
    // place before the scene is built and its first frames run. A test that changes audioContents
    // afterwards does so before it opens the list.
    void SetUp() override {
        ProfileFixture::SetUp();
        engine::Application::SetPersistentDataPath(data.path().string());
        std::string error;
        ASSERT_TRUE(app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) << error;
        PlayerProfile::Language("English");
        testing_support::OfflineClient::StoreSignIn();
        // The catalog as a sync leaves it, in its local file: songs and poems mixed, in the
        // server's order. The start reads it back.
        testing_support::StoreCatalog(nlohmann::json::array(),
                                      nlohmann::json::array({
                                          Song("Sun", kSongs, kTimed),
                                          Song("Rain Poem", kPoems, "Drops fall"),
                                          Song("Moon", kSongs, kTimed),
                                          Song("Stars", kSongs, kUntimed),
                                          Song("Wind Poem", kPoems, "Whoosh"),
                                      }));
        // Sun and Moon get a file and Stars gets none. The tests of markers, silence, streaming
        // and downloads all rest on Stars being the missing one.
        Present("Sun");
        Present("Moon");
        // The runner comes first because the audio, the UI and the client are each made with its
        // loop.
        runner.emplace();
        audio = engine::AudioSystem::CreateNull(runner->loop());
        ui.emplace(runner->loop());
        client.emplace(runner->loop());
        scene = app::MenuScene::Build(art);
        ASSERT_TRUE(client->RunUntil(*runner, [&] { return scene.mainMenu->bActive; }));
        ASSERT_EQ(GlobalVariables::audioContents.size(), 5u) << "the stored catalog is read";
        // The main screen is active by now, but still coming in. The second lets it settle, since
        // a test's first act is usually a tap on one of its tiles.
        runner->RunFor(1.0);
    }
    // The UI and the audio go before the runner whose loop they were given. The process-wide state
    // is reset last, when nothing of the scene's frame loop runs any more, so that the next test
    // does not start with this one's catalog or profile.
    void TearDown() override {
        ui.reset();
        audio.reset();
        runner.reset();
        client.reset();
        testing_support::ResetProcessState();
    }

    // A song's file in the data folder, under its title as the server sends it.
    void Present(const std::string& title, bool olderName = false) {
        // Every song gets the same twelve-second recording, whose length fits the six timed lines.
        // With olderName the file is named by the title's display form instead of the title
        // itself.
        fs::copy_file(Fixture("steps12.mp3"),
                      data.path() / ((olderName ? Display(title) : title) + ".mp3"),
                      fs::copy_options::overwrite_existing);
    }
    // Waits for the loop's worker tasks before the frame, so what they hand back is there at the
    // same frame on a fast and on a slow machine.
    void Step() {
        runner->loop().tasks().WaitIdle();
        runner->Step();
    }
    // Counts sixty frames to the second and drops a fraction: Run(0.5) is 30 steps, Run(1) is 60.
    void Run(double seconds) {
        for (int i = int(seconds * 60); i > 0; --i) Step();
    }
    // Frames until `done`, the audio workers given real time between them.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 20) {
        // The limit is real time, not stepped time: decoding and downloads go on in threads that
        // the stepped clock does not drive.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int(realSeconds * 1000));
        // The condition is tested before the first frame, so one that already holds costs no step.
        // When time runs out the result is the condition's last value, which the caller asserts.
        while (!done() && std::chrono::steady_clock::now() < until) {
            // Without the pause the frames would race ahead and use up stepped time while the
            // threads had hardly begun.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        return done();
    }
    void TapObject(const GameObject* o) {
        // The tap gets this fixture's own step, so the frames it takes also wait for the workers.
        testing_support::TapCentre(o, [this] { Step(); });
    }
    // The path starts below the Menu object, as in "Screens/SongsListMenu/Back".
    void Tap(const std::string& path) { TapObject(runner->world().Find("Menu/" + path)); }
    void BackKey() {
        // One frame with the key down and one with it up. The release has to be seen in a frame of
        // its own, or a second call would not count as a new press.
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        Step();
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        Step();
    }
    Menu* Shown() { return scene.manager->activeObject.get(); }
    // The pointers are those of the moment. Setting up the list again can return rows to the pool,
    // so take them anew after the list has been left, rebuilt or switched to another group.
    std::vector<AudioContentItem*> Rows() {
        std::vector<AudioContentItem*> rows;
        for (auto& r : scene.songsListMenu->contentItems) rows.push_back(r.get());
        return rows;
    }
    // Works from the main screen only, as it taps one of that screen's tiles; the second of frames
    // covers the change of screens.
    void OpenList(const char* tile) {
        Tap(std::string("Screens/MainMenu/") + tile);
        Run(1);
        ASSERT_EQ(Shown(), scene.songsListMenu.get());
    }
    // The row is the place in the shown list, not in audioContents: with the songs list open, row
    // 1 is Moon, which is audioContents[2].
    void OpenSong(size_t row) {
        ASSERT_LT(row, Rows().size());
        TapObject(Rows()[row]->gameObject());
        Run(1);
        ASSERT_EQ(Shown(), scene.songDetailsMenu.get());
    }
    std::string ShownTitle() { return scene.songDetailsMenu->txtTitle->Text(); }
    // The conversion works in place, hence the copy taken by value. Screens draw titles and lyrics
    // in this form, so expected texts go through it, while file names use the title unchanged.
    static std::string Display(std::string text) {
        CatalogText::ToDisplayForm(text);
        return text;
    }

    // The app's data folder, where it looks for song files and where its downloads arrive.
    testing_support::TempFolder data;
    app::ShellArt art;
    std::optional<engine::HeadlessRunner> runner;
    std::unique_ptr<engine::AudioSystem> audio;
    std::optional<engine::ui::UiSystem> ui;
    std::optional<testing_support::OfflineClient> client;
    app::MenuScene scene;
};

TEST_F(SongScreensTest, RowsAreNumberedInCatalogOrderAndTheTappedRowsPlaceReachesTheSong) {
    OpenList("Songs");
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u) << "the songs group only";
    const char* titles[] = {"Sun", "Moon", "Stars"};
    GameObject* parent = scene.songsListMenu->parentItems.get();
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k]->txtNumber->Text(), std::to_string(k + 1));
        EXPECT_EQ(rows[k]->txtTitle->Text(), Display(titles[k]));
        EXPECT_EQ(rows[k]->gameObject()->parent(), parent);
        // The parent's children are checked as well as the vector, because the order among
        // siblings decides where a row is drawn.
        EXPECT_EQ(parent->child(k), rows[k]->gameObject()) << "drawn in the same order";
    }
    EXPECT_EQ(scene.songsListMenu->txtTitle->Text(), "Songs");

    OpenSong(1);
    ASSERT_TRUE(GlobalVariables::audioContentStruct);
    // The index is the place among the three songs of the list. In the catalog Moon is at 2,
    // because Rain Poem stands before it, so a catalog index would show up here.
    EXPECT_EQ(GlobalVariables::audioContentStruct->index, 1);
    EXPECT_EQ(GlobalVariables::curAudioContents.size(), 3u);
    EXPECT_EQ(ShownTitle(), Display("Moon"));
    EXPECT_EQ(GlobalVariables::lastMenu, MenuType::SongsListMenu);
}

TEST_F(SongScreensTest, APoemsListAfterTheSongsListHoldsOnlyThePoems) {
    OpenList("Songs");
    Tap("Screens/SongsListMenu/Back");
    Run(1);
    ASSERT_EQ(Shown(), scene.mainMenu.get());
    OpenList("Poems");
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->txtTitle->Text(), Display("Rain Poem"));
    // Numbering starts again for each list: Wind Poem is fifth in the catalog but second here.
    EXPECT_EQ(rows[1]->txtNumber->Text(), "2");
    EXPECT_EQ(scene.songsListMenu->parentItems->childCount(), 2u)
        << "the old rows are back in the pool";
    EXPECT_EQ(scene.songsListMenu->txtTitle->Text(), "Poems");
}

TEST_F(SongScreensTest, AnAlphabetsCategoryKeepsTheRowsThereAre) {
    OpenList("Songs");
    // The category is set directly, without a tile, and the menu is set up again while the three
    // song rows are there. They have to survive it, neither cleared nor doubled.
    GlobalVariables::songType = SongType::Alphabets;
    scene.songsListMenu->SetupMenu();
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(SongScreensTest, TheMarkerShowsExactlyOnSongsWhoseFileIsMissing) {
    OpenList("Songs");
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0]->objNotDownloaded->activeSelf());
    EXPECT_FALSE(rows[1]->objNotDownloaded->activeSelf());
    EXPECT_TRUE(rows[2]->objNotDownloaded->activeSelf());
}

TEST_F(SongScreensTest, ATimedSongFillsItsLinesAsItPlays) {
    OpenList("Songs");
    OpenSong(0);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    EXPECT_FALSE(details->objLyrics->activeSelf()) << "the plain panel stays hidden";
    ASSERT_EQ(details->lyricsReader->karaokeTexts.size(), 6u);
    EXPECT_FALSE(details->audioPlayer->bIsURL) << "played from its file";
    engine::AudioSource* source = details->audioPlayer->audioSource.get();
    KaraokeTextLine* second = details->lyricsReader->karaokeTexts[1].get();
    // The second line is sung from 2 s to 4 s. Its mask is measured about 0.3 s into the line and
    // again about 1.5 s into it, so both readings fall while it fills.
    ASSERT_TRUE(RunUntil([&] { return source->isPlaying() && source->time() >= 2.3f; }));
    const float early = second->maskRectTrans->sizeDelta.x;
    ASSERT_TRUE(RunUntil([&] { return source->time() >= 3.5f; }));
    const float later = second->maskRectTrans->sizeDelta.x;
    EXPECT_GT(early, 0);
    EXPECT_GT(later, early + 20) << "the highlight grows while the line is sung";
}

TEST_F(SongScreensTest, AnUntimedSongShowsItsWholeLyricsScrolledToTheTop) {
    OpenList("Songs");
    OpenSong(2);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    ASSERT_TRUE(details->objLyrics->activeSelf());
    EXPECT_EQ(details->txtLyrics->Text(), Display(kUntimed));
    EXPECT_TRUE(details->lyricsReader->karaokeTexts.empty());

    // Scrolled down, then the same song again through next and previous: back at the top.
    details->transformLyrics->SetAnchoredPosition({7, 300});
    // Stars is the last of three, so Next wraps to Sun, whose lyrics are timed and hide the plain
    // panel, and Previous wraps back to Stars. That loads Stars afresh, which is what has to reset
    // the scroll position.
    Tap("Screens/SongDetailsMenu/Player/Next");
    Run(0.5);
    EXPECT_EQ(ShownTitle(), Display("Sun"));
    EXPECT_FALSE(details->objLyrics->activeSelf());
    Tap("Screens/SongDetailsMenu/Player/Previous");
    Run(0.5);
    EXPECT_EQ(ShownTitle(), Display("Stars"));
    ASSERT_TRUE(details->objLyrics->activeSelf());
    EXPECT_EQ(details->transformLyrics->anchoredPosition().y, 0);
    EXPECT_EQ(details->transformLyrics->anchoredPosition().x, 7) << "only the height is reset";
}

TEST_F(SongScreensTest, NextAndPreviousReloadTheSongAndWrapAround) {
    OpenList("Songs");
    OpenSong(0);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    // The places run 0, then 2 by Previous, then 0 and 1 by the two Next taps, so both ends of the
    // list are crossed.
    Tap("Screens/SongDetailsMenu/Player/Previous");
    Run(0.5);
    EXPECT_EQ(GlobalVariables::audioContentStruct->index, 2) << "before the first is the last";
    EXPECT_EQ(ShownTitle(), Display("Stars"));
    EXPECT_FALSE(details->audioPlayer->audioSource->isPlaying()) << "its file is missing: silent";

    Tap("Screens/SongDetailsMenu/Player/Next");
    Run(0.5);
    Tap("Screens/SongDetailsMenu/Player/Next");
    Run(0.5);
    EXPECT_EQ(GlobalVariables::audioContentStruct->index, 1);
    EXPECT_EQ(ShownTitle(), Display("Moon"));
    // Stars in between had no karaoke lines; six again shows that the lyrics were parsed for this
    // song and not left over from another.
    EXPECT_EQ(details->lyricsReader->karaokeTexts.size(), 6u);
    EXPECT_FALSE(details->audioPlayer->bIsURL) << "its file is there";
    EXPECT_TRUE(RunUntil([&] { return details->audioPlayer->audioSource->isPlaying(); }));
}

TEST_F(SongScreensTest, PlayOnASongWithoutItsFileStreamsThatSong) {
    // This is Stars, the song without a file. Nothing listens on port 1, so the address can be
    // chosen but never played, and the test looks only at the choice.
    GlobalVariables::audioContents[3].audios["128kbps"] = "http://127.0.0.1:1/stars.mp3";
    OpenList("Songs");
    OpenSong(0);
    // Two steps lead from Sun over Moon to Stars, so the player has held songs with files just
    // before.
    Tap("Screens/SongDetailsMenu/Player/Next");
    Run(0.5);
    Tap("Screens/SongDetailsMenu/Player/Next");
    Run(0.5);
    ASSERT_EQ(ShownTitle(), Display("Stars"));
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    Tap("Screens/SongDetailsMenu/Player/PlayPause");
    EXPECT_TRUE(details->audioPlayer->bIsURL);
    // The address has to be that of the song on the screen; a player still set to the song before
    // would show Moon's file here.
    EXPECT_EQ(details->audioPlayer->targetFilePath, "http://127.0.0.1:1/stars.mp3");
}

// Titles in Myanmar letters, whose files are stored under the title as the server sends it.
TEST_F(SongScreensTest, NextFindsTheFileOfASongWithAMyanmarTitleAndPauseStillWorks) {
    GlobalVariables::audioContents[2].title = "\u1000\u103C\u1031\u102C\u1004\u103A";
    // The address gives the player another way to go. If it looked for the file under the wrong
    // name it could turn to streaming, and bIsURL would tell.
    GlobalVariables::audioContents[2].audios["128kbps"] = "http://127.0.0.1:1/cat.mp3";
    Present(GlobalVariables::audioContents[2].title);
    OpenList("Songs");
    OpenSong(0);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    Tap("Screens/SongDetailsMenu/Player/Next");
    engine::AudioSource* source = details->audioPlayer->audioSource.get();
    ASSERT_TRUE(RunUntil([&] { return source->isPlaying(); }));
    EXPECT_FALSE(details->audioPlayer->bIsURL) << "played from its file";
    // Lets the song play for a while, so that the tap on the button means pause and not start.
    Run(1);
    Tap("Screens/SongDetailsMenu/Player/PlayPause");
    Run(0.5);
    EXPECT_FALSE(source->isPlaying()) << "paused";
}

// Older versions stored a song's file under its title's display form: the list finds it there,
// moves it to the title's own name, and the song plays from it, nothing fetched.
TEST_F(SongScreensTest, AFileUnderTheOlderDisplayFormNameIsMovedAndPlays) {
    const std::string title = "\u1000\u103C\u1031\u102C\u1004\u103A";
    GlobalVariables::audioContents[3].title = title;
    GlobalVariables::audioContents[3].audios["128kbps"] = "http://127.0.0.1:1/cat.mp3";
    Present(title, true);
    // If both forms were equal, the file would have its final name from the start and the checks
    // of the move would prove nothing.
    ASSERT_NE(Display(title), title);
    OpenList("Songs");
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_FALSE(Rows()[2]->objNotDownloaded->activeSelf()) << "counts as downloaded";
    EXPECT_EQ(Rows()[2]->txtTitle->Text(), Display(title)) << "drawn in the display form";
    // The move is checked before the song is opened: setting up the list has already done it.
    EXPECT_FALSE(fs::exists(data.path() / (Display(title) + ".mp3")));
    EXPECT_TRUE(fs::exists(data.path() / (title + ".mp3")));
    OpenSong(2);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    EXPECT_EQ(ShownTitle(), Display(title));
    ASSERT_TRUE(RunUntil([&] { return details->audioPlayer->audioSource->isPlaying(); }));
    EXPECT_FALSE(details->audioPlayer->bIsURL) << "played from its file";
}

// The Myanmar font draws the display form but leaves out the letter x: English texts are drawn
// in the Unicode font, Myanmar ones in the Myanmar font.
TEST_F(SongScreensTest, SongTextsAreDrawnInTheFontThatHasTheirLetters) {
    GlobalVariables::audioContents[0].title = "\u1000\u103C\u1031\u102C\u1004\u103A";
    // This is Moon, row 1 of the list. The new title has the letter x twice, which the Myanmar
    // font could not draw.
    GlobalVariables::audioContents[2].title = "Six Fox";
    OpenList("Songs");
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->txtTitle->txtFont->font, art.fontMyanmar);
    EXPECT_EQ(rows[1]->txtTitle->txtFont->font, art.fontUnicode);
    OpenSong(1);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    EXPECT_EQ(details->txtTitle->txtFont->font, art.fontUnicode);
    ASSERT_FALSE(details->lyricsReader->karaokeTexts.empty());
    KaraokeTextLine* line = details->lyricsReader->karaokeTexts[0].get();
    EXPECT_EQ(line->baseText->txtFont->font, art.fontUnicode);
    EXPECT_EQ(line->overlayText->txtFont->font, art.fontUnicode);
    // Goes from the English title to the Myanmar one in the same text object, so the font has to
    // be chosen for each song and not once for the screen.
    Tap("Screens/SongDetailsMenu/Player/Previous");
    Run(0.5);
    EXPECT_EQ(details->txtTitle->txtFont->font, art.fontMyanmar);
}

TEST_F(SongScreensTest, RepeatParsesTheLyricsAgainWithoutReloadingTheTitle) {
    OpenList("Songs");
    OpenSong(0);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    // A marker: loading the song again would write "Sun" over it, so its survival shows that
    // Repeat leaves the title alone.
    details->txtTitle->Text("kept");
    engine::AudioSource* source = details->audioPlayer->audioSource.get();
    ASSERT_TRUE(RunUntil([&] { return source->isPlaying() && source->time() >= 4.5f; }));
    // At 4.5 s the third line is being sung, index 2 counted from zero, and curIndex is already 3:
    // it runs one ahead of the line in progress. After Repeat, near 0 s, it may therefore be 0 or
    // 1.
    ASSERT_EQ(details->lyricsReader->curIndex, 3);
    Tap("Screens/SongDetailsMenu/Player/Repeat");
    EXPECT_EQ(details->txtTitle->Text(), "kept");
    EXPECT_EQ(details->lyricsReader->karaokeTexts.size(), 6u);
    EXPECT_LE(details->lyricsReader->curIndex, 1) << "from the first line again";
    EXPECT_LT(source->time(), 0.2f);
}

TEST_F(SongScreensTest, BackLeadsFromTheSongToTheListAndFromTheListToTheMainScreen) {
    OpenList("Songs");
    OpenSong(0);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    ASSERT_TRUE(RunUntil([&] { return details->audioPlayer->audioSource->isPlaying(); }));
    Tap("Screens/SongDetailsMenu/Back");
    Run(1);
    EXPECT_EQ(Shown(), scene.songsListMenu.get());
    EXPECT_FALSE(details->audioPlayer->audioSource->isPlaying()) << "leaving stops the song";
    // Coming back must not add a second set of rows to those of the first visit.
    EXPECT_EQ(Rows().size(), 3u);
    Tap("Screens/SongsListMenu/Back");
    Run(1);
    EXPECT_EQ(Shown(), scene.mainMenu.get());
}

TEST_F(SongScreensTest, TheBackKeyLeavesOneScreenAtATime) {
    OpenList("Songs");
    OpenSong(1);
    BackKey();
    Run(1);
    EXPECT_EQ(Shown(), scene.songsListMenu.get());
    // The flag is shared by the whole program, so it is checked that leaving a screen by the key
    // does not leave it set.
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
    BackKey();
    Run(1);
    EXPECT_EQ(Shown(), scene.mainMenu.get());
    EXPECT_FALSE(scene.messageBox->IsShown()) << "no quit question from the same key";
}

TEST_F(SongScreensTest, TheBackKeyOnAMessageOverTheSongClosesOnlyTheMessage) {
    OpenList("Songs");
    OpenSong(0);
    // Only the box's presence matters here, so one text id serves as both title and message.
    scene.messageBox->Show(scene.songDetailsMenu->gameObject(), "ID_Warning", "ID_Warning",
                           MessageBoxType::OK, 7, true);
    Run(1);
    ASSERT_TRUE(scene.messageBox->IsShown());
    BackKey();
    Run(1);
    EXPECT_FALSE(scene.messageBox->IsShown());
    EXPECT_EQ(Shown(), scene.songDetailsMenu.get());
}

// The same screens with the songs' addresses on the local server, run in this process.
class SongDownloadsTest : public SongScreensTest {
protected:
    void SetUp() override {
        fs::create_directories(content.path() / "songs");
        // The server's own catalog can stay empty: the screens read their songs from the stored
        // local file, and the server only hands out the recording.
        std::ofstream(content.path() / "catalog.json") << R"({"catalog":{}})";
        fs::copy_file(Fixture("steps12.mp3"), content.path() / "songs" / "steps12.mp3");
        devserver::DevServerOptions options;
        options.dataDir = (server.path() / "db").string();
        options.contentDir = content.path().string();
        options.store.passwordIterations = 1000;
        options.logLevel = spdlog::level::warn;
        devServer = std::make_unique<devserver::DevServer>(options);
        // Port 0 asks the system for any free port, and the one it gave is returned; the songs'
        // addresses are built from it below.
        port = devServer->Start("127.0.0.1", 0);
        ASSERT_GT(port, 0) << devServer->BindError();
        SongScreensTest::SetUp();
        // Comes after the base set-up, which has the app read a catalog without addresses. All
        // five songs, poems too, now point at the same recording.
        for (auto& song : GlobalVariables::audioContents)
            song.audios["128kbps"] =
                "http://127.0.0.1:" + std::to_string(port) + "/media/songs/steps12.mp3";
    }
    void TearDown() override {
        // The app goes first, so the server is still there for whatever request it has open while
        // it shuts down.
        SongScreensTest::TearDown();
        devServer->Stop();
        devServer.reset();
    }
    void Slow() {
        devserver::FaultOptions f;
        f.mode = devserver::FaultMode::Slow;
        // 1024 bytes every 50 ms is about 20 KB a second of real time, slow enough for a test to
        // leave a screen in the middle of a download. Call it before the download starts.
        f.slowChunkBytes = 1024;
        f.slowChunkDelayMs = 50;
        devServer->Faults().Configure(f);
    }
    // Whether at least one row of the list is still marked as not downloaded.
    bool Markers() {
        for (auto* row : Rows())
            if (row->objNotDownloaded->activeSelf()) return true;
        return false;
    }

    // What the server serves and its database, both apart from the app's data folder: a recording
    // that turns up there beyond those the set-up copied has come by download.
    testing_support::TempFolder content, server;
    std::unique_ptr<devserver::DevServer> devServer;
    int port = 0;
};

TEST_F(SongDownloadsTest, DownloadAllFetchesTheMissingSongsAndTheirMarkersGo) {
    OpenList("Songs");
    ASSERT_TRUE(Markers());
    Tap("Screens/SongsListMenu/DownloadAll");
    AssetBundlesManager* downloads = AssetBundlesManager::instance();
    ASSERT_TRUE(downloads);
    EXPECT_TRUE(downloads->IsShown()) << "the box shows the run";
    // Markers are read from the rows of each moment, as the list may be rebuilt while the run
    // ends.
    ASSERT_TRUE(RunUntil([&] { return !Markers(); }));
    EXPECT_TRUE(fs::exists(data.path() / "Stars.mp3"));
    Run(1);
    EXPECT_FALSE(downloads->IsShown());
    EXPECT_EQ(Rows().size(), 3u) << "the list is built again";
    // Rain Poem has no file either and has an address like the others, so only its group keeps it
    // out of the run.
    EXPECT_FALSE(fs::exists(data.path() / "Rain Poem.mp3")) << "only this list";
}

TEST_F(SongDownloadsTest, AMissingSongIsFetchedWhenOpenedAndPlaysFromItsFile) {
    OpenList("Songs");
    OpenSong(2);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    ASSERT_TRUE(RunUntil([&] { return details->audioPlayer->audioSource->isPlaying(); }));
    // The song is played from the stored file after the download, not streamed from its address.
    EXPECT_FALSE(details->audioPlayer->bIsURL);
    EXPECT_TRUE(fs::exists(data.path() / "Stars.mp3"));
}

// The file of a song with a Myanmar title is named from the title as the server sends it, never
// from the display form the screens draw.
TEST_F(SongDownloadsTest, AFetchedSongIsStoredUnderItsTitleAsTheServerSendsIt) {
    const std::string title = "\u1000\u103C\u1031\u102C\u1004\u103A";
    // Renames Stars after the set-up has given it its address, so the download works and only the
    // name of the file is in question.
    GlobalVariables::audioContents[3].title = title;
    OpenList("Songs");
    OpenSong(2);
    Menu_SongDetails* details = scene.songDetailsMenu.get();
    ASSERT_TRUE(RunUntil([&] { return details->audioPlayer->audioSource->isPlaying(); }));
    EXPECT_FALSE(details->audioPlayer->bIsURL);
    EXPECT_TRUE(fs::exists(data.path() / (title + ".mp3")));
    EXPECT_FALSE(fs::exists(data.path() / (Display(title) + ".mp3")));
    Tap("Screens/SongDetailsMenu/Back");
    Run(1);
    EXPECT_FALSE(Rows()[2]->objNotDownloaded->activeSelf()) << "the list finds it";
}

TEST_F(SongDownloadsTest, LeavingTheListEndsItsRunWithoutAFileOrAMessage) {
    Slow();
    OpenList("Songs");
    Tap("Screens/SongsListMenu/DownloadAll");
    AssetBundlesManager* downloads = AssetBundlesManager::instance();
    // The run has to be under way before the key is pressed; otherwise there would be nothing to
    // end.
    ASSERT_TRUE(RunUntil([&] { return downloads->IsDownloading(); }));
    BackKey();
    Run(1);
    EXPECT_EQ(Shown(), scene.mainMenu.get());
    EXPECT_FALSE(downloads->IsDownloading());
    EXPECT_FALSE(downloads->IsShown());
    // What had arrived by then must not stand under the song's name, or the list would count the
    // song as downloaded.
    EXPECT_FALSE(fs::exists(data.path() / "Stars.mp3"));
    // With the server at full speed again, a transfer that was still alive would finish within the
    // next two seconds and show itself.
    devServer->Faults().Configure({});
    Run(2);
    EXPECT_EQ(Shown(), scene.mainMenu.get()) << "no late message brings the list back";
}

TEST_F(SongDownloadsTest, LeavingTheSongEndsItsDownload) {
    Slow();
    OpenList("Songs");
    OpenSong(2);
    AssetBundlesManager* downloads = AssetBundlesManager::instance();
    ASSERT_TRUE(RunUntil([&] { return downloads->IsDownloading(); }));
    BackKey();
    Run(1);
    EXPECT_EQ(Shown(), scene.songsListMenu.get());
    EXPECT_FALSE(downloads->IsDownloading());
    EXPECT_FALSE(fs::exists(data.path() / "Stars.mp3"));
    // No file arrived, so the song screen must not start to play after it has been left.
    EXPECT_FALSE(scene.songDetailsMenu->audioPlayer->audioSource->isPlaying());
}

// Offline, a song without its file opened right after another has played: the screen shows its
// own song from 00:00 with the play mark, never the last song's place, and says in the family's
// language that the song cannot be had.
struct UnavailableCase {
    // Becomes the last part of the test's name, so it may hold only letters and digits.
    const char* name;
    bool throughNext; // else back to the list and the song's row
    ELanguage language;
};

class UnavailableSongTest : public SongScreensTest,
                            public ::testing::WithParamInterface<UnavailableCase> {
protected:
    bool ShowsPlayMark(const AudioPlayer& player) {
        // One button shows either mark by changing its sprite, so the textures are compared. A
        // missing image or sprite counts as no play mark.
        return player.imgButton && player.imgButton->sprite && player.spritePlay &&
               player.imgButton->sprite->texture == player.spritePlay->texture;
    }
    bool Told(const std::string& text) {
        // The text alone is not enough, as it can stay in the toast after the toast has faded; the
        // alpha tells whether it can be seen.
        return scene.toast->curAlpha > 0 && scene.toast->txtToast->Text() == text;
    }
};

TEST_P(UnavailableSongTest, ShowsItsOwnSongFromTheStartWithThePlayMarkAndSaysSo) {
    const UnavailableCase& c = GetParam();
    // Changed before the list is opened, so the list, the song and the message all come up in the
    // case's language.
    scene.localisation->ChangeLanguage(c.language);
    // Nothing listens there: as without a network.
    GlobalVariables::audioContents[3].audios["128kbps"] = "http://127.0.0.1:1/stars.mp3";
    OpenList("Songs");
    OpenSong(1);
    AudioPlayer* player = scene.songDetailsMenu->audioPlayer.get();
    engine::AudioSource* source = player->audioSource.get();
    // Moon is played past two seconds first, so the time label and the slider have something to
    // lose: the zeros expected below cannot just be starting values.
    ASSERT_TRUE(RunUntil([&] { return source->isPlaying() && source->time() >= 2.2f; }));
    ASSERT_TRUE(RunUntil([&] { return player->songCurrentTime->text() == "00:02"; }));
    ASSERT_FALSE(ShowsPlayMark(*player)) << "the pause mark while the song plays";

    if (c.throughNext) {
        Tap("Screens/SongDetailsMenu/Player/Next");
    } else {
        Tap("Screens/SongDetailsMenu/Back");
        Run(1);
        OpenSong(2);
    }
    ASSERT_EQ(ShownTitle(), Display("Stars"));
    const std::string unavailable = scene.localisation->GetText(AudioPlayer::kUnavailableID);
    // Guards the comparison that follows: a lookup that gave back the id itself would make the
    // test accept a raw id as the message.
    ASSERT_NE(unavailable, AudioPlayer::kUnavailableID) << "a text of the language table";
    EXPECT_TRUE(RunUntil([&] { return Told(unavailable) && ShowsPlayMark(*player); }))
        << "told: " << scene.toast->txtToast->Text();
    EXPECT_EQ(player->songCurrentTime->text(), "00:00");
    EXPECT_EQ(player->songMaxTime->text(), "00:00");
    EXPECT_EQ(player->songTime->value(), 0);
    EXPECT_FALSE(source->isPlaying());

    // Play streams it, which fails the same way: the play mark again, and the same words.
    ASSERT_TRUE(RunUntil([] { return GlobalVariables::canButtonClick; })) << "buttons take taps";
    Tap("Screens/SongDetailsMenu/Player/PlayPause");
    EXPECT_TRUE(player->bIsURL);
    // Clears the first message, which may still be in view. The same words can then only come from
    // the second failure.
    scene.toast->txtToast->Text("");
    EXPECT_TRUE(RunUntil([&] { return Told(unavailable) && ShowsPlayMark(*player); }));
}

// Each way to the song is paired with one language: two runs cover both ways and both languages
// without all four combinations.
INSTANTIATE_TEST_SUITE_P(
    Ways, UnavailableSongTest,
    ::testing::Values(UnavailableCase{"NextInEnglish", true, ELanguage::English},
                      UnavailableCase{"FromTheListInMyanmar", false, ELanguage::Myanmar}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
