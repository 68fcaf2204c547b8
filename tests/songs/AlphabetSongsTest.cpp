// The alphabet songs screen and its letter chooser: the first card 0.5 s after set-up, next and
// previous at the ends, the strip's eased move, the chooser's song indices and disabled letters,
// one sound at a time, and the way back.

#include "engine/core/Log.h"
#include "engine/tween/Ease.h"
#include "songs/lessons/Alphabets.h"
#include "tests/songs/LessonsFixture.h"
#include "text/Quorin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Sorvane::Quorin;

// The fixture makes the songs screen, then its chooser box, and runs 0.3 s so that both have
// started before a test touches them. Tests that care about the moment of entry call Enter and
// step the time themselves; the others call Entered, which also carries them past the first song's
// start. Progress, StripX and Plays then read the three things a move of the strip changes: the
// counter, the strip's position and the song.
class AlphabetSongsTest : public LessonsFixture {
protected:
    void SetUp() override {
        LessonsFixture::SetUp();
        menu = AlphabetSongsScreen();
        box = ChooseBox();
        Run(0.3);
    }
    void Enter() {
        manager->DestroyMenu();
        manager->CreateMenu(MenuType::AlphabetSongsMenu);
    }
    // Entered, the first song begun, the buttons' lock over.
    void Entered() {
        Enter();
        // The first song begins 0.5 s after the set-up, so 0.6 s leaves it playing for about a
        // tenth of a second.
        Run(0.6);
    }
    std::string Progress() { return menu->txtProgress->Text(); }
    float StripX() {
        return menu->parentItems->GetComponent<engine::ui::RectTransform>()->anchoredPosition().x;
    }
    // Looks only at the strip's own source and compares its clip too, so neither a song left from
    // another card nor a tapped card, which sounds through another source, passes for this one.
    bool Plays(int song) {
        return menu->audioSource->isPlaying() && menu->audioSource->clip() == menu->audios[song];
    }
    // Matches by position: the k-th button belongs to the k-th entry of strAlphabets. The button's
    // index cannot serve for the search, since letters without a song all carry -1. An unknown
    // letter gives nullptr.
    btnChooseAlphabet* ChooserButton(const char* letter) {
        auto letters = Letters(box->parentItems.get());
        for (size_t k = 0; k < letters.size(); ++k)
            if (box->strAlphabets[k] == letter) return letters[k];
        return nullptr;
    }

    Menu_AlphabetSongs* menu = nullptr;
    Box_ChooseAlphabets* box = nullptr;
};

TEST_F(AlphabetSongsTest, EnteringShowsTheFirstCardAndSingsItHalfASecondLater) {
    menu->curIndex = 7; // left there by an earlier visit
    Enter();
    EXPECT_EQ(menu->curIndex, 0);
    ASSERT_EQ(menu->alphabetCards.size(), 25u);
    for (int k = 0; k < 25; ++k) {
        const AlphabetCard* card = menu->alphabetCards[k].get();
        // Cards lie 1100 units apart, so the strip stands at -1100 times the index to show one:
        // card 8 lies at 8800 and needs the strip at -8800.
        EXPECT_EQ(card->rectTransform->anchoredPosition().x, 1100.0f * k);
        EXPECT_EQ(card->audioClip, menu->audios[k]);
        EXPECT_EQ(card->imgIcon->sprite->texture, menu->spriteAlphabets[k].texture);
    }
    // Still silent at 0.45 s; at 0.55 s the song has run for about 0.05 s. The tolerance allows
    // for the song starting on a frame a little before or after the half second.
    Run(0.45);
    EXPECT_TRUE(PlayingSources().empty());
    Run(0.1);
    EXPECT_EQ(Progress(), "1/25");
    ASSERT_TRUE(Plays(0));
    EXPECT_NEAR(menu->audioSource->time(), 0.05f, 0.051f) << "begun 0.5 s after the set-up";
}

// Titles and texts go through the display shaping into the form the Myanmar font draws.
TEST_F(AlphabetSongsTest, CardsShowTheirLetterAndTextInDisplayForm) {
    Entered();
    for (int k : {0, 8, 24}) {
        const AlphabetCard* card = menu->alphabetCards[k].get();
        EXPECT_EQ(card->txtTitle->Text(), Quorin::processText(Alphabets::kSongLetters[k],
                                                              Quorin::TEXT_UNICODE, true, false));
        EXPECT_EQ(card->txtDescription->Text(),
                  Quorin::processText(CardText(k), Quorin::TEXT_UNICODE, true, false));
    }
    EXPECT_EQ(menu->alphabetCards[1]->txtDescription->Text().find("\u103C"), std::string::npos)
        << "no Unicode medial left";
}

TEST_F(AlphabetSongsTest, UnreadableCardTextsLeaveTheCardsWithoutText) {
    auto* broken = AlphabetSongsScreen("{not json");
    // The texts are parsed in the frames run below, not when the screen is made, so the capture
    // has to be in place before Run.
    engine::LogCapture log;
    Run(0.3);
    EXPECT_TRUE(log.Contains("The alphabet card texts are not a JSON array"));
    manager->CreateMenu(MenuType::AlphabetSongsMenu);
    Run(0.6);
    ASSERT_EQ(broken->alphabetCards.size(), 25u);
    EXPECT_EQ(broken->alphabetCards[3]->txtDescription->Text(), "");
    EXPECT_EQ(broken->txtProgress->Text(), "1/25");
}

// Both indices count from 0, so 24 is the last card. Where from and to are equal the step has
// nowhere to go.
struct StepCase {
    const char* name;
    int from;
    bool next;
    int to;
};

class AlphabetSongsStep : public AlphabetSongsTest,
                          public ::testing::WithParamInterface<StepCase> {};

// At either end the strip stays on its card and sings its song again from the start.
TEST_P(AlphabetSongsStep, MovesOneCardWithinTheStrip) {
    const StepCase& c = GetParam();
    Entered();
    menu->OnAlphabetChosen(c.from);
    // The second lets the strip arrive and the song get well under way. Without it the check below
    // for a time under 0.1 s could not tell a song begun again from one that had only just
    // started.
    Run(1.0);
    Press(c.next ? menu->btnNext.get() : menu->btnPrevious.get());
    Run(0.05);
    EXPECT_EQ(menu->curIndex, c.to);
    EXPECT_EQ(Progress(), std::to_string(c.to + 1) + "/25");
    ASSERT_TRUE(Plays(c.to));
    EXPECT_LT(menu->audioSource->time(), 0.1f);
    // With the 0.05 s above this passes the strip's half-second move, so the position is compared
    // exactly: card 23 gives -25300.
    Run(0.5);
    EXPECT_EQ(StripX(), -1100.0f * c.to);
}

INSTANTIATE_TEST_SUITE_P(Steps, AlphabetSongsStep,
                         ::testing::Values(StepCase{"NextOnTheLast", 24, true, 24},
                                           StepCase{"PreviousOnTheFirst", 0, false, 0},
                                           StepCase{"NextOnTheFirst", 0, true, 1},
                                           StepCase{"PreviousOnTheLast", 24, false, 23}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlphabetSongsTest, TheStripEasesOutQuarticallyInWholeUnits) {
    Entered();
    Press(menu->btnNext.get());
    float last = 0;
    // Ten steps of 0.05 s cover the whole half-second move, and each may only go further left,
    // never back.
    for (int frame = 1; frame <= 10; ++frame) {
        Run(0.05);
        const float x = StripX();
        EXPECT_EQ(x, std::round(x)) << "frame " << frame;
        EXPECT_LE(x, last);
        last = x;
        // Frame 5 is the halfway time. OutQuart gives 1 - 0.5^4 = 0.9375 there, so the strip
        // should be near -1031, with one unit allowed for rounding.
        if (frame == 5) {
            EXPECT_NEAR(x, std::round(-1100 * engine::Evaluate(engine::EaseType::OutQuart, 0.5f)),
                        1.0f);
        }
    }
    EXPECT_EQ(StripX(), -1100.0f);
}

TEST_F(AlphabetSongsTest, TheChoosersTaJumpsToSongEight) {
    Entered();
    Press(menu->btnMenu.get());
    Run(0.6);
    ASSERT_TRUE(box->bActive);
    EXPECT_EQ(box->listener.get(), menu->gameObject());
    btnChooseAlphabet* ta = ChooserButton("\u1010");
    ASSERT_NE(ta, nullptr);
    // The index counts songs and not letters, so the letters without a song before this one are
    // left out. The same 8 then selects card 8, shown as 9/25, with the strip at -8800.
    EXPECT_EQ(ta->index, 8);
    Press(ta->btnChoose.get());
    Run(0.05);
    EXPECT_EQ(menu->curIndex, 8);
    EXPECT_EQ(Progress(), "9/25");
    EXPECT_TRUE(Plays(8));
    Run(1);
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(StripX(), -8800.0f);
}

TEST_F(AlphabetSongsTest, LettersWithoutASongAreDisabledAndTheRestCountTheSongs) {
    Run(0.1);
    auto letters = Letters(box->parentItems.get());
    ASSERT_EQ(letters.size(), 33u);
    // Counts up only on letters that have a song. An excluded letter expects -1 and uses up no
    // number, so the next letter with a song follows on without a gap; 33 letters less the 8
    // excluded end at 25.
    int song = 0;
    for (int k = 0; k < 33; ++k) {
        const bool excluded = std::find(Alphabets::kExcluded.begin(), Alphabets::kExcluded.end(),
                                        k) != Alphabets::kExcluded.end();
        EXPECT_EQ(box->HasAlphabetExcluded(k), excluded) << k;
        EXPECT_EQ(letters[k]->btnChoose->btnMain->interactable(), !excluded) << k;
        EXPECT_EQ(letters[k]->index, excluded ? -1 : song++) << k;
    }
    EXPECT_EQ(song, 25);
    // Positions outside 0 to 32 are answered with false.
    EXPECT_FALSE(box->HasAlphabetExcluded(-1));
    EXPECT_FALSE(box->HasAlphabetExcluded(33));
    for (const char* letter : {"\u1003", "\u1020", "\u1005\u103B"})
        EXPECT_FALSE(ChooserButton(letter)->btnChoose->btnMain->interactable()) << letter;
}

TEST_F(AlphabetSongsTest, ADisabledLetterLeadsNowhere) {
    Entered();
    menu->OnAlphabetChosen(5);
    box->Show(menu->gameObject());
    Run(0.6);
    Press(ChooserButton("\u1003")->btnChoose.get());
    Run(0.05);
    EXPECT_EQ(menu->curIndex, 5);
    EXPECT_TRUE(box->bActive) << "the box stays up for another choice";
    // A stray index from elsewhere changes nothing either.
    menu->OnAlphabetChosen(-1);
    // Songs run from 0 to 24, so 25 is the first index past the end.
    menu->OnAlphabetChosen(25);
    EXPECT_EQ(menu->curIndex, 5);
}

TEST_F(AlphabetSongsTest, TheChooserIsBuiltOnce) {
    Entered();
    for (int round = 0; round < 3; ++round) {
        box->Show(menu->gameObject());
        Run(0.6);
        box->onBack();
        Run(1);
    }
    // Still 33 after three rounds means that no showing added buttons, and the empty free list
    // that no spare ones were put back into the pool.
    EXPECT_EQ(Letters(box->parentItems.get()).size(), 33u);
    EXPECT_EQ(engine::ObjectPool::Get("ObjectPool")->FreeCount("btnChooseAlphabet"), 0u);
}

// A card tapped sings through the sound manager; the strip's song gives way, and a move of the
// strip silences the tapped card in turn.
TEST_F(AlphabetSongsTest, OneSongAtATimeWithTappedCards) {
    Entered();
    ASSERT_TRUE(Plays(0));
    AlphabetCard* card = menu->alphabetCards[0].get();
    Press(card->gameObject()->GetComponent<UI_Button>());
    Run(0.05);
    auto playing = PlayingSources();
    // Counting every playing source, and not just the strip's, is what shows that the strip's song
    // has stopped.
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_NE(playing[0], menu->audioSource.get());
    EXPECT_EQ(playing[0]->clip(), card->audioClip);
    EXPECT_TRUE(card->IsPlaying());

    // Waits out the buttons' lock after the tap, without which the next press would not be taken.
    Run(0.3);
    Press(menu->btnNext.get());
    Run(0.05);
    playing = PlayingSources();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0], menu->audioSource.get());
    EXPECT_TRUE(Plays(1));
    EXPECT_FALSE(card->IsPlaying());
}

TEST_F(AlphabetSongsTest, BackSilencesTheSongAndOpensTheMainScreen) {
    Entered();
    ASSERT_TRUE(Plays(0));
    PressBack();
    EXPECT_TRUE(Plays(0)) << "the device back key is off on this screen";
    Press(menu->btnBack.get());
    EXPECT_TRUE(PlayingSources().empty());
    EXPECT_EQ(manager->activeObject.get(), mainMenu);
    // Longer than the 0.5 s start delay, so a song still scheduled would be heard by now.
    Run(1);
    EXPECT_TRUE(PlayingSources().empty()) << "no song scheduled after leaving";
}

TEST_F(AlphabetSongsTest, LeavingBeforeTheFirstSongCancelsIt) {
    Enter();
    // Leaves at 0.2 s, while the first song is still waiting for its 0.5 s; the second run
    // afterwards goes well past the moment it would have begun.
    Run(0.2);
    menu->onBack();
    Run(1);
    EXPECT_TRUE(PlayingSources().empty());
    EXPECT_EQ(manager->activeObject.get(), mainMenu);
}

TEST_F(AlphabetSongsTest, ComingBackStartsAgainAtTheFirstCard) {
    Entered();
    // Moves the strip to -13200, so that finding it at 0 later shows that entering reset it.
    menu->OnAlphabetChosen(12);
    Run(0.6);
    menu->onBack();
    Run(1);
    Enter();
    EXPECT_EQ(menu->curIndex, 0);
    Run(0.6);
    EXPECT_EQ(Progress(), "1/25");
    EXPECT_TRUE(Plays(0));
    Run(0.5);
    EXPECT_EQ(StripX(), 0.0f);
    EXPECT_EQ(menu->alphabetCards.size(), 25u) << "the cards are made once";
    // Counted under the parent as well, since a second set of cards left there would not show in
    // the list's size.
    EXPECT_EQ(menu->parentItems->childCount(), 25u);
}

// The main screen's alphabet songs switch runs under the fade screen; the set-up uncovers it.
TEST_F(AlphabetSongsTest, TheSetUpUncoversTheFadeScreen) {
    fade->Show();
    Run(0.5);
    // The cover must be complete first; only then does the fall to 0 show that the set-up lifted
    // it.
    ASSERT_FLOAT_EQ(fade->curAlpha, 1);
    Enter();
    Run(1);
    EXPECT_FLOAT_EQ(fade->curAlpha, 0);
    EXPECT_FALSE(fade->IsShown());
}

} // namespace
