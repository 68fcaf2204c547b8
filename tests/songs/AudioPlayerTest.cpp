// The song player over real MP3 files and an in-test stream: file or stream choice, the time
// labels, play/pause, next/previous over a short list, repeat, the slider's seek, the karaoke
// pan, the buffer bar, designs without the optional elements, and the player contract.
#include "songs/player/AudioPlayer.h"

#include "SongsFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/ui/Button.h"
#include "shell/state/GlobalVariables.h"
#include "songs/SongsMessages.h"
#include "songs/downloads/AssetBundlesManager.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::PlaybackState;

// One row of the label table: name becomes the suffix of the test's name, seconds goes in, and
// shown is the exact text expected back.
struct TimeCase {
    const char* name;
    float seconds;
    const char* shown;
};

class PlayerTime : public ::testing::TestWithParam<TimeCase> {};

// FormatTime is called on the class itself, so these cases need neither a scene nor a player. For
// example, 125.7 is two whole minutes and 5.7 seconds; the fraction is cut, not rounded, which
// gives "02:05".
TEST_P(PlayerTime, FormatsMinutesAndSeconds) {
    EXPECT_EQ(AudioPlayer::FormatTime(GetParam().seconds), GetParam().shown);
}

// 65 * 60 is 3900 seconds, or 1:05:00; only the minutes within the hour are shown, hence "05:00".
// A negative time is held at zero. The lambda names each test after its row, so a row's name must
// be unique and made of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Player, PlayerTime,
                         ::testing::Values(TimeCase{"FractionCutOff", 125.7f, "02:05"},
                                           TimeCase{"HoursLeftOut", 65 * 60.0f, "05:00"},
                                           TimeCase{"Zero", 0, "00:00"},
                                           TimeCase{"JustUnderAMinute", 59.99f, "00:59"},
                                           TimeCase{"Negative", -3, "00:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The song screen's side: counts the player's messages.
struct Listener : engine::Behaviour {
    ENGINE_COMPONENT(Listener)
public:
    // Running totals that are not cleared between steps, so a test expects the sum of the messages
    // so far.
    int changed = 0, repeated = 0;
    Listener() {
        Handle(SongsMessages::OnSongChanged, [this] { ++changed; });
        Handle(SongsMessages::OnSongRepeat, [this] { ++repeated; });
    }
};

// The Image and the Button are already on the object when UI_Button is added, and only the
// UI_Button is handed back.
UI_Button* MakeButton(GameObject* parent, const char* name) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>();
    o->AddComponent<engine::ui::Image>();
    o->AddComponent<engine::ui::Button>();
    return o->AddComponent<UI_Button>();
}

// A bare slider without handle or fill graphics; the tests only use its value and limits.
engine::ui::Slider* MakeSlider(GameObject* parent, const char* name) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>();
    return o->AddComponent<engine::ui::Slider>();
}

engine::ui::Text* MakeLabel(GameObject* parent, const char* name) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>();
    return o->AddComponent<engine::ui::Text>();
}

// With an empty address the audios map gets no entry at all, which is how a test makes a song that
// can be found neither on disk nor online.
VD_AudioContent Song(const std::string& title, const std::string& address = {}) {
    VD_AudioContent s;
    s.title = title;
    if (!address.empty()) s.audios["128kbps"] = address;
    return s;
}

// Each test gets its own data folder with three songs, the global song list filled to match, and a
// screen object that listens for messages. A test calls Build once, starts a song with
// StreamAudio, and then moves time on with Frame, Run, Heard or RunUntil before it reads the
// player's fields.
class AudioPlayerTest : public SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        // The player looks for downloaded songs under this path, so it has to point at the
        // temporary folder before a song is started.
        engine::Application::SetPersistentDataPath(data.path().string());
        // All three titles are copies of the same three-second recording, so tests tell songs
        // apart by path or title, not by length.
        for (const char* title : {"Sun", "Moon", "Stars"})
            std::filesystem::copy_file(Fixture("tones3.mp3"), data / (std::string(title) + ".mp3"));
        GlobalVariables::curAudioContents = {Song("Sun"), Song("Moon"), Song("Stars")};
        // The current song is kept with its index in the list, and next and previous step from
        // that index.
        GlobalVariables::audioContentStruct =
            AudioContentStruct{GlobalVariables::curAudioContents[0], 0};
        screen = GameObject::Create("SongScreen");
        listener = screen->AddComponent<Listener>();
    }
    void TearDown() override {
        // The globals set in SetUp outlive the fixture object, so the process state is reset last
        // to keep them from reaching the next test.
        SongsFixture::TearDown();
        testing_support::ResetProcessState();
    }

    // The player with every element of the design, or without the optional ones.
    AudioPlayer* Build(bool optional = true) {
        GameObject* o = GameObject::Create("AudioPlayer", screen);
        auto* source = o->AddComponent<engine::AudioSource>();
        auto* file = o->AddComponent<engine::Mp3FilePlayer>();
        auto* stream = o->AddComponent<engine::Mp3StreamPlayer>();
        // The file player and the stream player share one AudioSource, which is why position and
        // pan can be read from the same place whichever of them plays.
        file->audioSource = source;
        stream->audioSource = source;
        // Every reference below has to be set before the Frame() at the end, because the player
        // starts in that frame.
        auto* p = o->AddComponent<AudioPlayer>();
        p->audioSource = source;
        p->filePlayer = file;
        p->streamPlayer = stream;
        // The two faces differ only in width, 1 for play and 2 for pause, so FaceWidth can tell
        // which one is shown.
        p->spritePlay = engine::ui::Sprite{.area = engine::Rect{0, 0, 1, 1}};
        p->spritePause = engine::ui::Sprite{.area = engine::Rect{0, 0, 2, 2}};
        p->btnPlayPause = MakeButton(o, "PlayPause");
        p->btnNext = MakeButton(o, "Next");
        p->btnPrevious = MakeButton(o, "Previous");
        p->btnRepeat = MakeButton(o, "Repeat");
        p->songCurrentTime = MakeLabel(o, "Current");
        GameObject* toggle = GameObject::Create("Karaoke", o);
        toggle->AddComponent<engine::ui::RectTransform>();
        auto* t = toggle->AddComponent<UI_ToggleButton>();
        t->btnMain = toggle->AddComponent<engine::ui::Toggle>();
        p->toggleKaraoke = t;
        // Without these the three pointers stay as the player declares them, as in a design that
        // lacks the elements.
        if (optional) {
            p->songTime = MakeSlider(o, "SongTime");
            p->Buffer = MakeSlider(o, "Buffer");
            p->songMaxTime = MakeLabel(o, "Max");
        }
        Frame(); // the player starts
        return p;
    }

    // Frames until `done`, letting the in-test server and the workers run between them.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is real time, not frame time, because network traffic does not follow the
        // simulated clock. The condition is tested first, so one that already holds returns true
        // without running a frame.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            http.Wait(5);
            Frame();
        }
        return true;
    }
    float Position(AudioPlayer* p) { return p->audioSource->time(); }
    // Frames until the song is heard (a file takes a few frames to start).
    void Heard(AudioPlayer* p) {
        // A failed ASSERT in a helper only leaves the helper; the calling test goes on and is
        // still marked as failed.
        ASSERT_TRUE(StepUntil([&] { return Position(p) > 0; }));
    }
    float FaceWidth(AudioPlayer* p) {
        // -1 stands for no sprite, so a missing face matches neither 1 nor 2.
        return p->imgButton->sprite ? p->imgButton->sprite->width() : -1;
    }

    testing_support::TempFolder data{"lorra-songs"};
    engine::HttpClient http;
    GameObject* screen = nullptr;
    Listener* listener = nullptr;
};

TEST_F(AudioPlayerTest, PlaysADownloadedSongFromItsFileWithItsTimes) {
    AudioPlayer* p = Build();
    EXPECT_FALSE(p->toggleKaraoke->gameObject()->activeSelf());
    p->StreamAudio(screen, GlobalVariables::curAudioContents[0]);
    // Sun.mp3 is in the data folder, so the file is chosen over streaming.
    EXPECT_FALSE(p->bIsURL);
    EXPECT_EQ(p->targetFilePath, (data / "Sun.mp3").string());
    EXPECT_EQ(FaceWidth(p), 2); // the pause face
    EXPECT_EQ(p->filePlayer->playbackState(), PlaybackState::Playing);
    EXPECT_FLOAT_EQ(p->songTime->maxValue(), 3);
    // Waiting for the first sound keeps the start delay out of the 1.2 seconds that follow, so the
    // position is safely between 1 and 2 and the label reads "00:01".
    Heard(p);
    Run(1.2);
    EXPECT_EQ(p->songCurrentTime->text(), "00:01");
    EXPECT_EQ(p->songMaxTime->text(), "00:03");
    EXPECT_TRUE(p->bInitialisedTime);
    EXPECT_FLOAT_EQ(p->songTime->value(), Position(p));
    EXPECT_FLOAT_EQ(p->myLastSetTime, Position(p));
}

TEST_F(AudioPlayerTest, TheDisplayUpdateNeverSeeksEvenOnAWholeNumberSlider) {
    AudioPlayer* p = Build();
    // Rounding is the trap here: at 1.4 seconds the slider would hold 1, and if the player took
    // its own update for a user's drag, the song would jump back to 1.
    p->songTime->wholeNumbers = true;
    p->StreamAudio(screen, GlobalVariables::curAudioContents[0]);
    Heard(p);
    Frame(); // the first frame heard may be a part of a frame
    float last = Position(p);
    for (int i = 0; i < 40; ++i) {
        Frame();
        // Never a jump to a rounded value (the file's decoder may hold the time for a frame).
        EXPECT_GE(Position(p) - last, 0);
        // The upper bound catches a jump forward, such as from 1.6 to 2; the small slack is for
        // float error.
        EXPECT_LE(Position(p) - last, kFrame + 1e-4);
        last = Position(p);
    }
}

TEST_F(AudioPlayerTest, MovingThePositionSliderSeeks) {
    AudioPlayer* p = Build();
    p->StreamAudio(screen, GlobalVariables::curAudioContents[0]);
    Run(0.5);
    p->songTime->SetValue(2);
    // No frame runs between the slider's change and these checks, so the seek has to happen inside
    // SetValue, and both the source and the file decoder must have moved.
    EXPECT_NEAR(Position(p), 2, 1e-4);
    EXPECT_NEAR(p->filePlayer->currentTime(), 2, 1e-4);
    Run(0.5);
    EXPECT_EQ(p->songCurrentTime->text(), "00:02");
}

TEST_F(AudioPlayerTest, PlayPausePausesResumesAndRestartsAtTheStart) {
    AudioPlayer* p = Build();
    p->StreamAudio(screen, GlobalVariables::curAudioContents[0]);
    // At position 0 while playing: a restart, not a pause.
    p->onPlayPause();
    // No frame has run since StreamAudio, so the position is still 0 when the button is pressed.
    EXPECT_EQ(p->filePlayer->playbackState(), PlaybackState::Playing);
    EXPECT_EQ(FaceWidth(p), 2);
    Heard(p);
    Run(1.0);
    p->btnPlayPause->onClicked();
    EXPECT_EQ(p->filePlayer->playbackState(), PlaybackState::Paused);
    EXPECT_EQ(FaceWidth(p), 1);
    const float at = Position(p);
    Run(0.5);
    // Half a second of frames must not move a paused song, and resuming must go on from this same
    // point.
    EXPECT_FLOAT_EQ(Position(p), at);
    p->onPlayPause();
    EXPECT_EQ(p->filePlayer->playbackState(), PlaybackState::Playing);
    EXPECT_EQ(FaceWidth(p), 2);
    Run(0.5);
    EXPECT_NEAR(Position(p), at + 0.5, 1e-3);
    // Played to its end: stopped, and the button plays it again from the start.
    ASSERT_TRUE(
        StepUntil([&] { return p->filePlayer->playbackState() == PlaybackState::Stopped; }));
    p->onPlayPause();
    EXPECT_EQ(p->filePlayer->playbackState(), PlaybackState::Playing);
    Run(0.3);
    // A song that carried on from its end would be near 3 seconds here.
    EXPECT_LT(Position(p), 0.5);
}

TEST_F(AudioPlayerTest, NextAndPreviousWrapAroundTheList) {
    AudioPlayer* p = Build();
    // A reference rather than a copy, so it shows what the player writes to the global.
    auto& current = GlobalVariables::audioContentStruct;
    // Starting on the last song, index 2, makes the next step wrap to 0.
    current = AudioContentStruct{GlobalVariables::curAudioContents[2], 2};
    p->StreamAudio(screen, current->audioContent);
    Run(0.5);
    p->btnNext->onClicked();
    EXPECT_EQ(current->index, 0);
    EXPECT_EQ(current->audioContent.title, "Sun");
    EXPECT_EQ(listener->changed, 1);
    EXPECT_EQ(p->audioContent.title, "Sun");
    // The file player was still playing: the song screen stops it before it loads the next.
    p->Stop();
    // With the player stopped, onNext also loads and starts the new song, unlike the press above
    // made while one was playing.
    p->onNext();
    EXPECT_EQ(current->index, 1);
    EXPECT_EQ(p->targetFilePath, (data / "Moon.mp3").string());
    EXPECT_EQ(p->filePlayer->playbackState(), PlaybackState::Playing);

    // Only the index is put back, while the stored song is still Moon; that Stars comes out shows
    // that previous works from the index, wrapping from 0 to 2.
    current->index = 0;
    p->onPrevious();
    EXPECT_EQ(current->index, 2);
    EXPECT_EQ(current->audioContent.title, "Stars");
    // Two calls for next and one for previous, each sending one message.
    EXPECT_EQ(listener->changed, 3);
    // Previous leaves the playing to the song screen.
    EXPECT_EQ(p->targetFilePath, (data / "Moon.mp3").string());
}

TEST_F(AudioPlayerTest, RepeatRestartsTheSongAndTellsTheScreen) {
    AudioPlayer* p = Build();
    p->StreamAudio(screen, GlobalVariables::curAudioContents[0]);
    Run(1.5);
    p->btnRepeat->onClicked();
    EXPECT_EQ(listener->repeated, 1);
    EXPECT_EQ(p->filePlayer->playbackState(), PlaybackState::Playing);
    Run(0.2);
    // Without the restart the position would be about 1.7 seconds.
    EXPECT_LT(Position(p), 0.5);
}

TEST_F(AudioPlayerTest, KaraokeTogglePansTheSong) {
    AudioPlayer* p = Build();
    p->StreamAudio(screen, GlobalVariables::curAudioContents[0]);
    // Hidden at start; a design that offers it shows it.
    p->toggleKaraoke->gameObject()->SetActive(true);
    Frame();
    // The change is made on the inner Toggle, so it has to pass through UI_ToggleButton to reach
    // the player's pan.
    p->toggleKaraoke->btnMain->SetIsOn(true);
    EXPECT_FLOAT_EQ(p->audioSource->panStereo(), 1);
    Run(0.3); // the toggle's click gate opens again
    p->toggleKaraoke->btnMain->SetIsOn(false);
    EXPECT_FLOAT_EQ(p->audioSource->panStereo(), 0);
    // Karaoke is switched on by a direct call, and SetupAudio must then bring both the toggle and
    // the pan back to off.
    p->onKaraokeOn();
    p->SetupAudio();
    EXPECT_FALSE(p->toggleKaraoke->IsOn());
    EXPECT_FLOAT_EQ(p->audioSource->panStereo(), 0);
}

TEST_F(AudioPlayerTest, WorksWithoutTheOptionalElements) {
    AudioPlayer* p = Build(false);
    p->StreamAudio(screen, GlobalVariables::curAudioContents[1]);
    Heard(p);
    Run(1.2);
    EXPECT_EQ(p->songCurrentTime->text(), "00:01");
    EXPECT_FALSE(p->bInitialisedTime); // no length label to write
    // There is no slider to move, so the handler is called directly; it must seek without touching
    // the absent element.
    p->onSongTime_Change(2);
    EXPECT_NEAR(Position(p), 2, 1e-4);
    p->Stop();
    EXPECT_TRUE(p->halt);
    EXPECT_EQ(p->filePlayer->playbackState(), PlaybackState::Stopped);
}

TEST_F(AudioPlayerTest, StreamsASongWithoutAFileFromItsAddress) {
    testing_support::InTestServer server;
    std::ifstream in(Fixture("steps12.mp3"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    server.server.Get("/songs/rain.mp3", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(bytes, "audio/mpeg");
    });
    server.Start();
    // The hook lets the HTTP client work in every frame of the loop; it is removed at the end of
    // the test so that the loop does not keep calling it.
    const auto pump = engine::PumpEachFrame(runner().loop(), http);
    // The capture has to exist before the song starts, or the playback state message would be
    // missed.
    engine::LogCapture log;

    AudioPlayer* p = Build();
    std::vector<float> buffered;
    p->StreamAudio(screen, Song("Rain", server.Url("/songs/rain.mp3")));
    EXPECT_TRUE(p->bIsURL);
    EXPECT_EQ(p->targetFilePath, server.Url("/songs/rain.mp3"));
    // RunUntil is used instead of Run because the download needs real time. Playing alone is not
    // enough: the position must also pass 0.2, which shows that sound is coming out.
    ASSERT_TRUE(RunUntil([&] {
        buffered.push_back(p->Buffer->value());
        return p->streamPlayer->playbackState() == PlaybackState::Playing && Position(p) > 0.2f;
    }));
    EXPECT_FLOAT_EQ(p->Buffer->maxValue(), p->streamPlayer->maxBufferTime);
    EXPECT_GT(p->Buffer->value(), 0);
    EXPECT_TRUE(log.Contains("sendPlaybackState: Playing---- 7ts87dt"));
    // The play/pause button restarts a stream rather than pausing it.
    EXPECT_EQ(p->filePlayer->playbackState(), PlaybackState::Stopped);

    // Reset stops the stream, sets halt and empties the buffer bar in the same call, with no frame
    // in between.
    p->Reset();
    EXPECT_TRUE(p->halt);
    EXPECT_FLOAT_EQ(p->Buffer->value(), 0);
    EXPECT_EQ(p->streamPlayer->playbackState(), PlaybackState::Stopped);
    runner().loop().RemoveHook(pump);
}

TEST_F(AudioPlayerTest, ASongWithoutAnAddressStaysSilent) {
    AudioPlayer* p = Build();
    p->StreamAudio(screen, Song("Nowhere"));
    EXPECT_TRUE(p->bIsURL);
    // Neither a file nor an address exists, so the player takes the stream path with an empty
    // target and must not start.
    EXPECT_EQ(p->targetFilePath, "");
    Run(0.5);
    EXPECT_EQ(p->streamPlayer->playbackState(), PlaybackState::Stopped);
    // Nor is a catalog address that names a local file read as a stream.
    p->StreamAudio(screen, Song("Local", Fixture("tones3.mp3")));
    Run(0.5);
    EXPECT_EQ(p->streamPlayer->playbackState(), PlaybackState::Stopped);
}

TEST_F(AudioPlayerTest, ATitleThatIsNoFileNameIsStreamedNotLookedUpOutside) {
    std::filesystem::create_directories(data / "inner");
    std::filesystem::copy_file(Fixture("tones3.mp3"), data / "inner" / "x.mp3");
    // From this inner folder "../Sun" would lead to the Sun.mp3 that SetUp put one level up. The
    // file is really there, so bIsURL being true shows that the title was refused as a path rather
    // than just not found.
    engine::Application::SetPersistentDataPath((data / "inner").string());
    AudioPlayer* p = Build();
    p->StreamAudio(screen, Song("../Sun"));
    EXPECT_TRUE(p->bIsURL);
}

// A title too long to be a file name is kept by the downloads under its safe name; the player
// finds it there, as it finds any downloaded song.
TEST_F(AudioPlayerTest, ALongTitlePlaysFromTheFileTheDownloadsKeptUnderItsSafeName) {
    // With its extension the name would be 304 characters, past the 255 that common file systems
    // allow.
    const std::string title(300, 'a');
    // The path comes from the downloads' own code, so the test does not repeat the naming rule and
    // fails if the two sides drift apart.
    const std::string kept = AssetBundlesManager::GetAudioPath(title);
    // Checks the premise: if the title were kept unchanged, the rest would say nothing about safe
    // names.
    ASSERT_NE(std::filesystem::path(kept).filename(), title + ".mp3");
    std::filesystem::copy_file(Fixture("tones3.mp3"), kept);
    AudioPlayer* p = Build();
    // The song has an address as well, so a failed lookup would show up as bIsURL being true.
    p->StreamAudio(screen, Song(title, "http://127.0.0.1:9/long.mp3"));
    EXPECT_FALSE(p->bIsURL);
    EXPECT_EQ(p->targetFilePath, kept);
    Heard(p);
}

TEST_F(AudioPlayerTest, PlayerContractForwardsAndRefusesTheSleepCallback) {
    AudioPlayer* p = Build();
    p->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(p->streamPlayer->volume(), 0.25f);
    p->SetPan(-1);
    EXPECT_FLOAT_EQ(p->Pan(), -1);
    p->SetForceBuffering(true);
    EXPECT_TRUE(p->streamPlayer->forceBuffering);
    p->SetURL("http://127.0.0.1:9/a.mp3");
    EXPECT_EQ(p->streamPlayer->target(), "http://127.0.0.1:9/a.mp3");
    p->StreamAudio(screen, GlobalVariables::curAudioContents[0]);
    // Title gives the path of the file being played, not the song's title, and so does
    // CurrentFile.
    EXPECT_EQ(p->Title(), p->targetFilePath);
    EXPECT_EQ(p->CurrentFile(), p->targetFilePath);
    // Both lengths are 0 even though a three-second file is loaded; the real length is found on
    // the position slider's maximum.
    EXPECT_EQ(p->TotalTime(), 0);
    EXPECT_EQ(p->SongLength(), 0);
    // Seek leaves the position alone: had it worked, the song would be past 2 seconds here instead
    // of under 1.
    p->Seek(2);
    Run(0.2);
    EXPECT_LT(Position(p), 1);

    engine::LogCapture log;
    EXPECT_THROW(p->SleepCallback(), NotImplementedError);
    EXPECT_THROW(p->SetSleepCallback([] {}), NotImplementedError);
    // Each of the two refused calls logs the line once before it throws.
    EXPECT_EQ(log.Count("SLEEP #h9dsvd"), 2u);
}

} // namespace
