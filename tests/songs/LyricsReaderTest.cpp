// The lyrics reader over a real MP3 played by the null device: lines start at their start times
// as the audio position advances, jumps forward start one line per frame and jumps back undo
// nothing, the countdown, the scroll steps, a parse again (repeat), and the fill of a line over
// its duration measured on laid-out Myanmar text.
#include "songs/lyrics/LyricsReader.h"

#include "SongsFixture.h"
#include "engine/audio/Mp3FilePlayer.h"
#include "engine/core/Time.h"
#include "engine/ui/CodePoints.h"
#include "text/Quorin.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // With syllable breaks, where a line too wide for the view wraps.
    EXPECT_EQ(line->strText, Sorvane::Quorin::processText(
                                 "ကြယ်လေး လင်းလင်း", Sorvane::Quorin::TEXT_UNICODE, true, true));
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

namespace {

// A lyric line wider than the view, in either script: it wraps into rows, the view grows a row's
// height per row, each row has its mask over its own band, and the fill runs along the rows one
// after another, measured on the real laid-out text.
struct WrapCase {
    const char* name;
    ELanguage language;
    const char* line;
};
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class KaraokeWrap : public LyricsReaderTest, public ::testing::WithParamInterface<WrapCase> {
protected:
    void SetUp() override {
        language_ = GetParam().language;
        LyricsReaderTest::SetUp();
    }
    struct Extent {
        float left = 1e9f, right = 0;
    };
    // Each row's drawn extent, in units, from the base text's records.
    static std::vector<Extent> Rows(engine::ui::Text& base) {
        const auto& records = base.characters();
        const std::u32string cps = engine::ui::CodePoints::Decode(base.text());
        const float u = base.pixelsPerUnit();
        std::vector<Extent> rows(size_t(base.lineCount()));
        for (size_t k = 0; k < records.size(); ++k) {
            const bool rowEnds = k + 1 == records.size() || records[k + 1].line != records[k].line;
            Extent& e = rows[size_t(records[k].line)];
            e.left = std::min(e.left, records[k].cursorX / u);
            if (rowEnds && k + 1 < records.size() && (cps[k] == U' ' || cps[k] == 0x200B)) continue;
            e.right = std::max(e.right, (records[k].cursorX + records[k].width) / u);
        }
        return rows;
    }
    static float Width(const engine::Ref<engine::ui::RectTransform>& mask) {
        return mask->sizeDelta.x;
    }
};

TEST_P(KaraokeWrap, RowsGrowTheViewAndTheFillFollowsThemInOrder) {
    const std::string lyrics = std::string("[00:00.1]") + GetParam().line + "[00:04.1]\n";
    ASSERT_TRUE(reader->ParseLyrics(lyrics));
    KaraokeTextLine* line = reader->karaokeTexts.front().get();
    engine::ui::Text& base = *line->baseText->txtFont;
    const int rows = base.lineCount();
    ASSERT_GE(rows, 2) << "the line must be wider than the view";
    EXPECT_EQ(line->rowCount, rows);
    EXPECT_FLOAT_EQ(line->gameObject()->GetComponent<engine::ui::RectTransform>()->rect().height,
                    100.0f * float(rows));
    ASSERT_GE(line->rowMasks.size(), size_t(rows));
    // The bands follow each other down the view, each over its row's baseline.
    const float u = base.pixelsPerUnit();
    for (int k = 0; k < rows; ++k) {
        const auto& mask = line->rowMasks[size_t(k)];
        const float top = -mask->anchoredPosition().y, bottom = top + mask->sizeDelta.y;
        for (const auto& r : base.characters())
            if (r.line == k) {
                EXPECT_GT(r.baseline / u, top);
                EXPECT_LT(r.baseline / u, bottom);
            }
        if (k > 0) {
            const auto& above = line->rowMasks[size_t(k - 1)];
            EXPECT_NEAR(-above->anchoredPosition().y + above->sizeDelta.y, top, 1e-3);
            // Rows meet where the text, centred in the grown view, puts them.
            const float rowH = base.lineBands()[0].height / u;
            EXPECT_NEAR(top, (100.0f * float(rows) - rowH * float(rows)) / 2 + rowH * float(k),
                        1e-2);
        }
        // Each row's overlay shows the whole line at the base text's place.
        auto* overlay = mask->gameObject()->children().front()->GetComponent<engine::ui::Text>();
        EXPECT_EQ(overlay->text(), line->strText);
        EXPECT_EQ(overlay->font, base.font);
    }

    const std::vector<Extent> extents = Rows(base);
    float total = 0;
    for (const Extent& e : extents) total += e.right - e.left;
    for (float p : {0.0f, 0.1f, 0.35f, 0.5f, 0.75f, 0.9f}) {
        ASSERT_TRUE(line->FillKaraokeSection(line->strText, p));
        float reach = total * p;
        for (int k = 0; k < rows; ++k) {
            const Extent& e = extents[size_t(k)];
            const float filled = std::clamp(reach, 0.0f, e.right - e.left);
            reach -= e.right - e.left;
            const float expected = k == 0 || filled > 0 ? e.left + filled : 0;
            EXPECT_NEAR(Width(line->rowMasks[size_t(k)]), expected, 1e-2)
                << "row " << k << " at " << p;
        }
    }

    // Sung over time: a row begins only once the row above it is full, and all end full.
    line->ResetLyrics();
    PlaySong();
    ASSERT_TRUE(StepUntil([&] { return Started() == 1; }));
    bool sawSecondRow = false;
    while (line->tweenValue < 100) {
        Frame();
        for (int k = 1; k < rows; ++k)
            if (Width(line->rowMasks[size_t(k)]) > 0) {
                sawSecondRow = true;
                EXPECT_NEAR(Width(line->rowMasks[size_t(k - 1)]), extents[size_t(k - 1)].right,
                            1e-2);
            }
        ASSERT_LT(line->tweenValue, 101);
    }
    EXPECT_TRUE(sawSecondRow);
    for (int k = 0; k < rows; ++k)
        EXPECT_NEAR(Width(line->rowMasks[size_t(k)]), extents[size_t(k)].right, 1e-2);
    EXPECT_TRUE(line->IsLineFull());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, KaraokeWrap,
    ::testing::Values(
        WrapCase{"English", ELanguage::English,
                 "The elephant walks slowly through the tall grass down to the river to drink"},
        WrapCase{"Myanmar", ELanguage::Myanmar,
                 "ဆင်ကြီး ဖြည်းဖြည်းချင်း လမ်းလျှောက်တယ် မြက်ပင်ရှည်တွေ ကြားထဲက မြစ်ဆီကို "
                 "ရေသောက်ဖို့ သွားတယ်"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LyricsReaderTest, AWrappedLineLeavingTheTopScrollsByItsRows) {
    const float home = ContainerY();
    ASSERT_TRUE(reader->ParseLyrics(
        "[00:00.5]The elephant walks slowly through the tall grass down to the river[00:01]\n"
        "[00:01]two[00:01.5]\n[00:01.6]three[00:02]\n[00:03]four[00:03.5]\n"));
    const int rows = reader->karaokeTexts.front()->rowCount;
    ASSERT_GE(rows, 2);
    PlaySong();
    ASSERT_TRUE(StepUntil([&] { return Started() == 3; }));
    Run(0.6);
    EXPECT_NEAR(ContainerY(), home + 100.0f * float(rows), 1e-3);
    ASSERT_TRUE(StepUntil([&] { return Started() == 4; }));
    Run(0.6);
    EXPECT_NEAR(ContainerY(), home + 100.0f * float(rows + 1), 1e-3);
}

} // namespace
