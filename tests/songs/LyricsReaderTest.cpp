// The lyrics reader over a real MP3 played by the null device: lines start at their start times
// as the audio position advances, jumps forward start one line per frame and jumps back undo
// nothing, the countdown, the scroll steps, a parse again (repeat), and the fill of a line over
// its duration measured on laid-out Myanmar text.
#include "songs/lyrics/LyricsReader.h"

#include "SongsFixture.h"
#include "engine/audio/Mp3FilePlayer.h"
#include "engine/core/Time.h"
#include "text/Quorin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Records, after every frame's updates, the audio position and how many lines have started.
struct Probe : engine::Behaviour {
    ENGINE_COMPONENT(Probe)
public:
    LyricsReader* reader = nullptr;
    struct Frame {
        float time;
        int started;
    };
    std::vector<Frame> frames;
    void LateUpdate() override {
        int started = 0;
        for (const auto& row : reader->lyricsList) started += row.bStarted ? 1 : 0;
        frames.push_back({reader->audioSource->time(), started});
    }
};

class LyricsReaderTest : public SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        GameObject* screen = GameObject::Create("SongScreen");
        player = screen->AddComponent<engine::Mp3FilePlayer>();
        auto* content =
            GameObject::Create("Content", screen)->AddComponent<engine::ui::RectTransform>();
        content->SetAnchoredPosition({0, -40});
        countdown = GameObject::Create("CountDown", screen);
        countdown->AddComponent<engine::ui::RectTransform>();
        countdown->AddComponent<engine::ui::Text>();
        reader = screen->AddComponent<LyricsReader>();
        reader->audioSource = player->audioSource;
        reader->parentItems = content;
        reader->txtCountDown = countdown->AddComponent<FontSelector>();
        Frame(); // the reader starts and keeps the container's place
    }

    // Loads the 12 s song, plays it and waits until it is heard (a few frames), then jumps to
    // `from` seconds.
    void PlaySong(float from = 0) {
        player->Load(Fixture("steps12.mp3"));
        player->Play();
        ASSERT_TRUE(StepUntil([&] { return reader->audioSource->time() > 0; }));
        if (from > 0) player->ChangeCurrentTime(from);
    }
    int Started() const {
        int n = 0;
        for (const auto& row : reader->lyricsList) n += row.bStarted ? 1 : 0;
        return n;
    }
    std::string CountDown() const { return reader->txtCountDown->Text(); }
    float ContainerY() const { return reader->parentItems->anchoredPosition().y; }

    static constexpr const char* kFive = "[00:00.5]one[00:01]\n[00:01]two[00:01.5]\n"
                                         "[00:01.6]three[00:02]\n[00:02.2]four[00:03]\n"
                                         "[00:03.1]five[00:04]\n";

    engine::Mp3FilePlayer* player = nullptr;
    GameObject* countdown = nullptr;
    LyricsReader* reader = nullptr;
};

TEST_F(LyricsReaderTest, EachLineStartsOnTheFirstFrameThePositionReachesIt) {
    ASSERT_TRUE(reader->ParseLyrics(kFive));
    auto* probe = reader->gameObject()->AddComponent<Probe>();
    probe->reader = reader;
    PlaySong();
    Run(4.5);
    ASSERT_EQ(Started(), 5);
    int before = 0;
    for (const auto& f : probe->frames) {
        int due = 0;
        for (const auto& row : reader->lyricsList) due += f.time >= row.startTime ? 1 : 0;
        SCOPED_TRACE(f.time);
        // Exactly the due lines, one more per frame at most.
        EXPECT_EQ(f.started, std::min(due, before + 1));
        before = f.started;
    }
}

TEST_F(LyricsReaderTest, ForwardJumpStartsTheSkippedLinesOnePerFrame) {
    ASSERT_TRUE(reader->ParseLyrics(kFive));
    PlaySong(3.5f);
    std::vector<int> started;
    for (int i = 0; i < 6; ++i) {
        Frame();
        started.push_back(Started());
    }
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 4, 5, 5}));
    // Each with a highlight of its own still running (the earlier ones reset as the next began).
    for (auto& view : reader->karaokeTexts)
        EXPECT_TRUE(engine::Tween::IsTweening(view->gameObject()));
    EXPECT_EQ(reader->curKaraokeTextLine.get(), reader->karaokeTexts.back().get());
}

TEST_F(LyricsReaderTest, BackwardJumpUndoesNothingAndWaitsForTheNextLine) {
    ASSERT_TRUE(reader->ParseLyrics(kFive));
    PlaySong(1.2f);
    Frame();
    Frame();
    ASSERT_EQ(Started(), 2);
    player->ChangeCurrentTime(0);
    Run(1.0);
    EXPECT_EQ(Started(), 2); // "three" at 1.6 s is not reached yet
    EXPECT_EQ(reader->curIndex, 2);
    Run(0.7);
    EXPECT_EQ(Started(), 3);
}

TEST_F(LyricsReaderTest, SameStartTimesStartOnConsecutiveFrames) {
    ASSERT_TRUE(reader->ParseLyrics("[00:00.2]A[00:01]\n[00:00.2]B[00:02]\n"));
    PlaySong(0.5f);
    Frame();
    EXPECT_EQ(Started(), 1);
    Frame();
    EXPECT_EQ(Started(), 2);
}

struct CountCase {
    const char* name;
    float firstStart;
    std::vector<std::string> shown; // the label at 0.5 s, 1.5 s, 2.5 s ...
};

class CountDownTest : public LyricsReaderTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountDownTest, ShowsTheWholeSecondsLeftThenClears) {
    char lyrics[64];
    std::snprintf(lyrics, sizeof lyrics, "[0:%.2f]A[0:59]\n", GetParam().firstStart);
    ASSERT_TRUE(reader->ParseLyrics(lyrics));
    std::vector<std::string> shown{CountDown()};
    Run(0.5);
    for (size_t i = 1; i < GetParam().shown.size(); ++i) {
        Run(1.0);
        shown.push_back(CountDown());
    }
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, CountDownTest,
    ::testing::Values(CountCase{"FourPointNine", 4.9f, {"4", "3", "2", "1", "", ""}},
                      CountCase{"PointSix", 0.6f, {"", ""}},
                      CountCase{"WorkedExample", 2.5f, {"2", "1", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LyricsReaderTest, ScrollsOneStepForTheThirdAndEachLaterLine) {
    const float home = ContainerY();
    ASSERT_TRUE(reader->ParseLyrics(kFive));
    PlaySong();
    ASSERT_TRUE(StepUntil([&] { return Started() == 2; }));
    Run(0.3);
    EXPECT_FLOAT_EQ(ContainerY(), home);
    ASSERT_TRUE(StepUntil([&] { return Started() == 3; }));
    Run(0.25);
    EXPECT_GT(ContainerY(), home);
    EXPECT_LT(ContainerY(), home + 100); // still moving: the step takes 0.5 s
    Run(3.0);
    EXPECT_EQ(Started(), 5);
    EXPECT_NEAR(ContainerY(), home + 300, 1e-3);
}

TEST_F(LyricsReaderTest, OneLineNeitherScrollsNorGoesOnAfterIt) {
    const float home = ContainerY();
    ASSERT_TRUE(reader->ParseLyrics("[00:00.1]only[00:00.5]\n"));
    PlaySong();
    Run(2.0);
    EXPECT_EQ(Started(), 1);
    EXPECT_EQ(reader->curIndex, 1);
    EXPECT_FLOAT_EQ(ContainerY(), home);
}

TEST_F(LyricsReaderTest, ParsingAgainPutsTheContainerBackAndClearsEverything) {
    const float home = ContainerY();
    ASSERT_TRUE(
        reader->ParseLyrics("[00:03]one[00:04]\n[00:03.1]two[00:05]\n[00:03.2]three[00:06]\n"
                            "[00:03.3]four[00:07]\n"));
    PlaySong(3.5f);
    Run(0.5); // all four started, two scroll steps under way
    ASSERT_EQ(Started(), 4);
    ASSERT_NE(ContainerY(), home);
    auto* pool = engine::ObjectPool::Get("ObjectPool");
    const size_t built = pool->SpawnedCount() + pool->FreeCount("KaraokeTextLine");

    player->Stop();
    player->Play();
    ASSERT_TRUE(reader->ParseLyrics(reader->strLyrics));
    EXPECT_FLOAT_EQ(ContainerY(), home);
    EXPECT_EQ(Started(), 0);
    EXPECT_EQ(reader->curIndex, 0);
    EXPECT_EQ(CountDown(), "3");
    for (auto& view : reader->karaokeTexts) {
        EXPECT_EQ(view->textFillIdx, 0);
        EXPECT_FLOAT_EQ(MaskWidth(view.get()), 0);
    }
    Run(1.0); // the old scroll tweens do not move it again
    EXPECT_FLOAT_EQ(ContainerY(), home);
    // The views came back from the pool: none was made for the second parse.
    EXPECT_EQ(pool->SpawnedCount() + pool->FreeCount("KaraokeTextLine"), built);
}

TEST_F(LyricsReaderTest, TextWithoutTimedLinesGivesNothing) {
    ASSERT_TRUE(reader->ParseLyrics("[00:03]one[00:04]\n"));
    EXPECT_FALSE(reader->ParseLyrics("plain words only"));
    EXPECT_TRUE(reader->karaokeTexts.empty());
    EXPECT_TRUE(reader->lyricsList.empty());
    EXPECT_EQ(CountDown(), "");
    EXPECT_FALSE(reader->ParseLyrics(""));
    PlaySong();
    Run(0.5); // the follow step has nothing to do
}

class KaraokeFillTest : public LyricsReaderTest {
protected:
    void SetUp() override {
        language_ = ELanguage::Myanmar;
        LyricsReaderTest::SetUp();
    }
};

TEST_F(KaraokeFillTest, FillGrowsOverTheDurationToTheLastCharacter) {
    // "Twinkle" in Myanmar, two seconds long.
    ASSERT_TRUE(reader->ParseLyrics("[00:00.1]ကြယ်လေး လင်းလင်း[00:02.1]\n"));
    KaraokeTextLine* line = reader->karaokeTexts.front().get();
    engine::ui::Text& base = *line->baseText->txtFont;
    EXPECT_EQ(line->strText, Sorvane::Quorin::processText(
                                 "ကြယ်လေး လင်းလင်း", Sorvane::Quorin::TEXT_UNICODE, true, false));
    EXPECT_EQ(base.font, Fonts().myanmar);
    EXPECT_EQ(line->overlayText->Text(), line->strText);
    const auto& records = base.characters();
    ASSERT_GT(records.size(), 5u);
    const float u = base.pixelsPerUnit();
    const float left = records.front().cursorX / u;
    const float right = (records.back().cursorX + records.back().width) / u;
    ASSERT_GT(right - left, 100);

    PlaySong();
    Run(0.15); // started
    ASSERT_EQ(Started(), 1);
    Run(1.0);
    const float p = line->tweenValue / 100;
    EXPECT_GT(p, 0.4f);
    EXPECT_LT(p, 0.6f);
    EXPECT_NEAR(MaskWidth(line), left + (right - left) * p, 1e-3);
    EXPECT_EQ(line->TextPos(), 0);
    EXPECT_FALSE(line->IsLineFull());

    Run(1.5); // completed: the completion's 0 % finds nothing and changes nothing
    EXPECT_FLOAT_EQ(line->tweenValue, 100);
    EXPECT_NEAR(MaskWidth(line), right, 1e-3);
    EXPECT_EQ(line->TextPos(), int(records.size()));
    EXPECT_TRUE(line->IsLineFull());
    EXPECT_FALSE(line->FillKaraokeSection(line->strText, 0.5f));
    EXPECT_NEAR(MaskWidth(line), right, 1e-3);
}

TEST_F(KaraokeFillTest, TheNextLineClearsACompletedHighlight) {
    ASSERT_TRUE(reader->ParseLyrics("[00:00.1]ကြယ်လေး[00:00.4]\n[00:00.8]လင်းလင်း[00:01.5]\n"));
    KaraokeTextLine* first = reader->karaokeTexts[0].get();
    PlaySong();
    Run(0.6);
    ASSERT_TRUE(first->IsLineFull());
    EXPECT_GT(MaskWidth(first), 0);
    Run(0.3); // the second line starts
    ASSERT_EQ(Started(), 2);
    EXPECT_EQ(first->textFillIdx, 0);
    EXPECT_FLOAT_EQ(MaskWidth(first), 0);
}

TEST_F(KaraokeFillTest, ARunningLineResetByTheNextGoesOnFillingToItsEnd) {
    ASSERT_TRUE(reader->ParseLyrics("[00:00.1]ကြယ်လေး[00:02.1]\n[00:00.6]လင်းလင်း[00:01]\n"));
    KaraokeTextLine* first = reader->karaokeTexts[0].get();
    PlaySong();
    Run(0.7);
    ASSERT_EQ(Started(), 2);
    EXPECT_TRUE(engine::Tween::IsTweening(first->gameObject()));
    EXPECT_GT(MaskWidth(first), 0);
    Run(2.0);
    EXPECT_TRUE(first->IsLineFull()); // its own tween completed the fill
}

TEST_F(KaraokeFillTest, PausingTheAudioDoesNotPauseARunningHighlight) {
    ASSERT_TRUE(reader->ParseLyrics("[00:00.1]ကြယ်လေး[00:01.1]\n"));
    KaraokeTextLine* line = reader->karaokeTexts[0].get();
    PlaySong();
    ASSERT_TRUE(StepUntil([&] { return Started() == 1; }));
    player->Pause();
    Run(1.2);
    EXPECT_TRUE(line->IsLineFull());
}

} // namespace
