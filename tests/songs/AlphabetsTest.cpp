// The alphabet screen: its 33 letter buttons made once, each letter's own sound, one sound at a
// time, and the way back.

#include "songs/lessons/Alphabets.h"

#include "engine/ui/CodePoints.h"
#include "tests/songs/LessonsFixture.h"
#include "text/Quorin.h"

#include <gtest/gtest.h>

namespace {

using Sorvane::Quorin;

class AlphabetsTest : public LessonsFixture {
protected:
    void SetUp() override {
        LessonsFixture::SetUp();
        menu = AlphabetsScreen();
        Run(0.3);
        manager->CreateMenu(MenuType::AlphabetsMenu);
        Run(0.3);
    }
    btnChooseAlphabet* Button(int k) { return Letters(menu->parentItems.get()).at(k); }

    Menu_Alphabets* menu = nullptr;
};

TEST_F(AlphabetsTest, MakesTheThirtyThreeLetterButtonsOnce) {
    auto letters = Letters(menu->parentItems.get());
    ASSERT_EQ(letters.size(), 33u);
    for (int k = 0; k < 33; ++k) {
        EXPECT_EQ(letters[k]->index, k);
        EXPECT_EQ(letters[k]->listener.get(), menu->gameObject());
        EXPECT_TRUE(letters[k]->btnChoose->btnMain->interactable());
    }
    // Away and back again: the same buttons, no more.
    menu->onBack();
    Run(1);
    manager->CreateMenu(MenuType::AlphabetsMenu);
    Run(1);
    EXPECT_EQ(Letters(menu->parentItems.get()).size(), 33u);
    EXPECT_EQ(engine::ObjectPool::Get("ObjectPool")->FreeCount("btnChooseAlphabet"), 0u);
}

// The Myanmar font keeps its glyphs at the device form: every letter must reach it in that form
// to be drawn at all, the medial ya of U+1005 U+103B included.
TEST_F(AlphabetsTest, EveryLetterIsDrawnByTheMyanmarFont) {
    auto letters = Letters(menu->parentItems.get());
    for (int k = 0; k < 33; ++k) {
        EXPECT_EQ(letters[k]->txtTitle->txtFont->font, Fonts().myanmar) << k;
        const std::string shown = letters[k]->txtTitle->Text();
        EXPECT_EQ(shown,
                  Quorin::processText(Alphabets::kLetters[k], Quorin::TEXT_UNICODE, true, false));
        const std::u32string cps = engine::ui::CodePoints::Decode(shown);
        ASSERT_EQ(cps.size(), k == 8 ? 2u : 1u) << k;
        for (char32_t cp : cps)
            EXPECT_TRUE(Fonts().myanmar->HasGlyph(cp))
                << k << " U+" << std::hex << static_cast<uint32_t>(cp);
    }
}

TEST_F(AlphabetsTest, TheMedialLetterPlaysClipEightOnce) {
    Press(Button(8)->btnChoose.get());
    ASSERT_EQ(menu->strAlphabets[8], "\u1005\u103B");
    EXPECT_EQ(menu->audioSource->clip(), menu->audios[8]);
    EXPECT_TRUE(menu->audioSource->isPlaying());
    EXPECT_FLOAT_EQ(menu->audioSource->volume(), 1);
    EXPECT_FALSE(menu->audioSource->loop());
    Run(kLetterSeconds + 0.2);
    EXPECT_TRUE(PlayingSources().empty()) << "played once";
}

TEST_F(AlphabetsTest, ANewLetterStopsTheOneStillSounding) {
    Press(Button(0)->btnChoose.get());
    Run(0.25); // past the buttons' lock, before the first sound ends
    ASSERT_TRUE(menu->audioSource->isPlaying());
    Press(Button(20)->btnChoose.get());
    Run(0.05);
    auto playing = PlayingSources();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0]->clip(), menu->audios[20]);
    EXPECT_LT(playing[0]->time(), 0.1f) << "from its start";
}

TEST_F(AlphabetsTest, OnlyTheOnScreenBackButtonLeads) {
    PressBack(); // the device back key is off on this screen
    Run(0.6);
    EXPECT_EQ(manager->activeObject.get(), menu);
    Press(menu->btnBack.get());
    EXPECT_EQ(manager->activeObject.get(), mainMenu);
    EXPECT_FALSE(menu->bActive);
    Run(0.6);
    EXPECT_FALSE(menu->gameObject()->child(0)->activeSelf());
}

} // namespace
