// The alphabet lessons in the main scene as the program builds it, with the lesson files the
// build ships: from the main screen's tiles to each lesson screen and back, the real letter
// sounds and card songs on the null audio device, and what the screens look like.

#include "accounts/VD_User.h"
#include "app/lessons/LessonArt.h"
#include "app/shell/MenuScene.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Automation.h"
#include "engine/ui/UiSystem.h"
#include "profile/PlayerProfile.h"
#include "shell/state/GlobalVariables.h"
#include "songs/lessons/btnChooseAlphabet.h"
#include "tests/app/MainSceneFixture.h"
#include "tests/profile/ProfileFixture.h"
#include "tests/support/OfflineClient.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;

class LessonScenesTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        // The pictures wait for their screen; these tests look at them without opening it.
        if (auto& load = scene.alphabetSongsMenu->loadPictures) std::exchange(load, nullptr)();
        // The files decode on workers, in real time: frames wait for them.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto loaded = [&] {
            for (const auto& p : scene.alphabetSongsMenu->spriteAlphabets)
                if (!p.texture || p.texture->width() == 1) return false;
            return Loaded(scene.alphabetsMenu->audios) && Loaded(scene.alphabetSongsMenu->audios);
        };
        while (!loaded() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runner->Step();
        }
        ASSERT_TRUE(loaded()) << "the lesson sounds and pictures decode";
    }
    static bool Loaded(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
        for (const auto& c : clips)
            if (!c || c->loadState() != engine::AudioClip::LoadState::Loaded) return false;
        return !clips.empty();
    }
    const GameObject* Letter(GameObject* grid, int k) { return grid->child(k); }
    const std::uint8_t* Pixel(int x, int y) {
        ui->Draw(target.renderer());
        pixels = target.Pixels();
        return pixels.at(x, y);
    }
    // Sounds playing, but for the looping background music a signed-in main screen plays.
    int Playing() {
        int n = 0;
        for (auto* s : runner->world().FindObjectsOfType<engine::AudioSource>(true))
            if (s->isPlaying() && !s->loop()) ++n;
        return n;
    }

    engine::render::OffscreenTarget target{720, 1280};
    engine::render::Bitmap pixels{1, 1};
};

TEST_F(LessonScenesTest, TheAlphabetsTileLeadsToLettersThatSoundWhenTapped) {
    Tap("Screens/MainMenu/Alphabets");
    runner->RunFor(1);
    Menu_Alphabets* menu = scene.alphabetsMenu.get();
    ASSERT_EQ(scene.manager->activeObject.get(), menu);
    GameObject* grid = menu->parentItems.get();
    ASSERT_EQ(grid->childCount(), 33u);

    // Index 1 is the second tile of the top row, centred at x = 80 + 140 = 220. The colour is
    // sampled at y = 226, above the tile's centre at 280, to hit its face and not the letter drawn
    // on it.
    TapObject(Letter(grid, 1));
    EXPECT_EQ(menu->audioSource->clip(), menu->audios[1]);
    EXPECT_GT(menu->audios[1]->length(), 0.3f) << "the letter's own recording";
    runner->RunFor(0.1);
    // The sounding letter's tile turns white; its neighbours keep their colours.
    const auto* lit = Pixel(220, 226);
    EXPECT_GT(lit[0], 240);
    EXPECT_GT(lit[2], 240);
    const auto* plain = Pixel(80, 226);
    EXPECT_LT(plain[2], 150);

    runner->RunFor(0.3);
    // Both letters play through the menu's one audio source, so the second takes over from the
    // first. A count of 1 also shows that tapping a letter adds no click sound.
    TapObject(Letter(grid, 8));
    EXPECT_EQ(menu->audioSource->clip(), menu->audios[8]);
    EXPECT_EQ(Playing(), 1);
    // Waiting for the clip's own length plus a margin keeps the test right if the recording is
    // replaced by a longer or shorter one.
    runner->RunFor(menu->audios[8]->length() + 0.2);
    EXPECT_EQ(Playing(), 0);
    EXPECT_LT(Pixel(220, 226)[0], 150) << "the mark goes with the sound: blue again";

    Tap("Screens/AlphabetsMenu/Back");
    runner->RunFor(1);
    EXPECT_EQ(scene.manager->activeObject.get(), scene.mainMenu.get());
    EXPECT_TRUE(scene.mainMenu->bActive);
}

TEST_F(LessonScenesTest, TheAlphabetSongsTileFadesIntoTheFirstSingingCard) {
    Menu_AlphabetSongs* menu = scene.alphabetSongsMenu.get();
    Tap("Screens/MainMenu/AlphabetSongs");
    // Stops in the middle of the change to catch the fade near its darkest. The later waits bring
    // the total to about 1.1 seconds, when the lesson is active, and then 1.6, when the fade must
    // be fully clear.
    runner->RunFor(0.4);
    EXPECT_GT(scene.fade->curAlpha, 0.9f) << "the switch happens under the fade screen";
    runner->RunFor(0.7);
    ASSERT_EQ(scene.manager->activeObject.get(), menu);
    EXPECT_EQ(menu->txtProgress->Text(), "1/25");
    EXPECT_EQ(menu->audioSource->clip(), menu->audios[0]);
    EXPECT_TRUE(menu->audioSource->isPlaying());
    ASSERT_EQ(menu->alphabetCards.size(), 25u);
    for (const auto& card : menu->alphabetCards) {
        ASSERT_TRUE(card->imgIcon->sprite && card->imgIcon->sprite->texture);
        // The width tells the real picture from the one-pixel-wide texture that SetUp waits out.
        EXPECT_EQ(card->imgIcon->sprite->texture->width(), 512);
        EXPECT_FALSE(card->txtDescription->Text().empty());
    }
    runner->RunFor(0.5);
    EXPECT_FLOAT_EQ(scene.fade->curAlpha, 0);
    // The first card's green letter circle, uncovered.
    const auto* circle = Pixel(360, 250);
    EXPECT_GT(circle[1], 160);
    EXPECT_LT(circle[0], 120);

    // The second tap follows after only a quarter of a second, and both must count: from card 1 to
    // card 3. The progress text counts from 1 and the songs from 0, so "3/25" goes with audios[2].
    // The single sound left shows that the skipped songs have stopped.
    Tap("Screens/AlphabetSongsMenu/Next");
    runner->RunFor(0.25);
    Tap("Screens/AlphabetSongsMenu/Next");
    runner->RunFor(0.6);
    EXPECT_EQ(menu->txtProgress->Text(), "3/25");
    EXPECT_EQ(menu->audioSource->clip(), menu->audios[2]);
    EXPECT_EQ(Playing(), 1);

    Tap("Screens/AlphabetSongsMenu/Menu");
    runner->RunFor(0.6);
    ASSERT_TRUE(scene.chooseAlphabets->bActive);
    GameObject* letters = scene.chooseAlphabets->parentItems.get();
    ASSERT_EQ(letters->childCount(), 33u);
    // There are 33 letters but 25 cards, so a letter's index is not its card's index: letter 15
    // has to lead to card index 8, shown as "9/25".
    TapObject(Letter(letters, 15)); // U+1010
    runner->RunFor(1);
    EXPECT_EQ(menu->txtProgress->Text(), "9/25");
    EXPECT_EQ(menu->audioSource->clip(), menu->audios[8]);
    // The flag is shared by the whole program, so a chooser that closed without clearing it would
    // still count as an open popup.
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);

    Tap("Screens/AlphabetSongsMenu/Back");
    // Checked before any further waiting: the song must stop with the tap itself, not when the
    // main screen appears about a second later.
    EXPECT_FALSE(menu->audioSource->isPlaying());
    EXPECT_EQ(Playing(), 1) << "only the back button's click";
    runner->RunFor(1);
    EXPECT_EQ(scene.manager->activeObject.get(), scene.mainMenu.get());
}

// The back key closes the chooser alone; the next one leaves the screen, as its arrow does.
TEST_F(LessonScenesTest, ABackKeyOnTheChooserClosesItAloneAndTheNextLeavesTheScreen) {
    Tap("Screens/MainMenu/AlphabetSongs");
    runner->RunFor(1.5);
    Tap("Screens/AlphabetSongsMenu/Menu");
    runner->RunFor(0.6);
    ASSERT_TRUE(scene.chooseAlphabets->bActive);
    engine::Input::SetKey(engine::KeyCode::Escape, true);
    runner->Step();
    engine::Input::SetKey(engine::KeyCode::Escape, false);
    runner->RunFor(1);
    EXPECT_FALSE(scene.chooseAlphabets->IsShown());
    EXPECT_EQ(scene.manager->activeObject.get(), scene.alphabetSongsMenu.get());
    EXPECT_EQ(scene.alphabetSongsMenu->txtProgress->Text(), "1/25");
    engine::Input::SetKey(engine::KeyCode::Escape, true);
    runner->Step();
    engine::Input::SetKey(engine::KeyCode::Escape, false);
    runner->RunFor(1);
    EXPECT_EQ(scene.manager->activeObject.get(), scene.mainMenu.get());
}

// Each language gets the full scene from LessonScenesTest. That SetUp selects English, so the test
// itself switches to its parameter.
class LessonLanguage : public LessonScenesTest, public ::testing::WithParamInterface<ELanguage> {};

// The letters and card texts are in the display form, which only the Myanmar font draws: they
// keep it whatever the language, also across a change of language.
TEST_P(LessonLanguage, LettersAndCardTextsAreDrawnInEveryLanguage) {
    scene.localisation->Language(GetParam());
    Tap("Screens/MainMenu/AlphabetSongs");
    runner->RunFor(2);
    Menu_AlphabetSongs* menu = scene.alphabetSongsMenu.get();
    ASSERT_EQ(scene.manager->activeObject.get(), menu);
    // Switches to the other language while the lesson is open, so each run covers both a language
    // set before the screen appears and a change on live texts.
    scene.localisation->Language(GetParam() == ELanguage::English ? ELanguage::Myanmar
                                                                  : ELanguage::English);
    runner->Step();
    for (const auto& card : menu->alphabetCards) {
        EXPECT_EQ(card->txtTitle->txtFont->font, art.fontMyanmar);
        EXPECT_EQ(card->txtDescription->txtFont->font, art.fontMyanmar);
    }
    // The chooser has not been opened here, so its tiles are checked while hidden.
    for (GameObject* grid :
         {scene.alphabetsMenu->parentItems.get(), scene.chooseAlphabets->parentItems.get()})
        for (const auto& tile : grid->children())
            EXPECT_EQ(tile->GetComponent<btnChooseAlphabet>()->txtTitle->txtFont->font,
                      art.fontMyanmar);
    // The white letter inside the first card's green circle.
    int white = 0;
    // Called only to draw and fill pixels; the returned pixel is not used.
    Pixel(0, 0);
    // The box is 100 x 100 pixels around (360, 250), the spot where the green circle is sampled
    // elsewhere. The circle's red stays below 120, so its own pixels cannot pass the 230 limit and
    // only the letter is counted.
    for (int y = 200; y < 300; ++y)
        for (int x = 310; x < 410; ++x)
            if (pixels.at(x, y)[0] > 230 && pixels.at(x, y)[1] > 230) ++white;
    EXPECT_GT(white, 400);
}

INSTANTIATE_TEST_SUITE_P(Languages, LessonLanguage,
                         ::testing::Values(ELanguage::English, ELanguage::Myanmar),
                         [](const auto& info) {
                             // GoogleTest appends this to the test's name, where only letters,
                             // digits and underscores are allowed.
                             return info.param == ELanguage::English ? "English" : "Myanmar";
                         });

// A card's picture: a PNG of 512 pixels with a picture of its word in the panel's upper part
// (above the word), where the text-only pictures had grey letters on white: some of it tinted (a
// drawing is; grey text on white never is) and a good part of it covered (not blank). `seen`
// collects the pixels, so that no two cards share a picture.
void ExpectACardPicture(const std::string& path, std::set<std::vector<std::uint8_t>>& seen) {
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature, sizeof signature), std::string("\x89PNG\r\n\x1a\n", 8))
        << path;
    std::string error;
    auto texture = engine::render::Texture::Load(path, error);
    ASSERT_TRUE(texture) << path << ": " << error;
    ASSERT_EQ(texture->width(), 512) << path;
    ASSERT_EQ(texture->height(), 512) << path;
    const auto& pixels = texture->pixels();
    int tinted = 0, covered = 0, area = 0;
    for (int y = 80; y < 340; ++y)
        for (int x = 96; x < 416; ++x, ++area) {
            const std::uint8_t* p = pixels.at(x, y);
            const auto [lo, hi] = std::minmax({p[0], p[1], p[2]});
            if (hi - lo > 8) ++tinted;
            if (lo < 235) ++covered;
        }
    EXPECT_GT(tinted, 300) << path << ": no colour where the picture should be";
    EXPECT_GT(covered, area / 10) << path << ": the picture's place is nearly blank";
    EXPECT_TRUE(seen.insert(pixels.rgba).second) << path << ": the same picture as another card";
}

// What the build puts beside the program: every file the lessons read, in a form they take.
TEST(LessonFilesTest, TheBuildShipsEveryLetterSoundCardSongPictureAndText) {
    const std::string folder = app::LessonArt::Folder();
    std::string error;
    for (int k = 0; k < 33; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "/consonants/consonant-%02d.mp3", k);
        auto clip = engine::AudioClip::Decode(folder + name, error);
        ASSERT_TRUE(clip) << name << ": " << error;
        EXPECT_GT(clip->length(), 0.3f) << name;
        EXPECT_LT(clip->length(), 4.0f) << name;
    }
    std::set<std::vector<std::uint8_t>> pictures;
    for (int k = 0; k < 25; ++k) {
        char song[64], picture[64];
        std::snprintf(song, sizeof song, "/cards/card-%02d.mp3", k);
        std::snprintf(picture, sizeof picture, "/cards/picture-%02d.png", k);
        auto clip = engine::AudioClip::Decode(folder + song, error);
        ASSERT_TRUE(clip) << song << ": " << error;
        EXPECT_GT(clip->length(), 3.0f) << song;
        ExpectACardPicture(folder + picture, pictures);
    }
    std::ifstream in(folder + "/alphabet-texts.json");
    const auto texts = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(texts.is_array());
    ASSERT_EQ(texts.size(), 25u);
    for (const auto& t : texts) {
        ASSERT_TRUE(t.is_string());
        EXPECT_FALSE(t.get<std::string>().empty());
    }
}

TEST(LessonFilesTest, AFolderWithoutTheLessonsIsReportedAndLeavesThemSilent) {
    testing_support::TempFolder empty;
    // The capture has to be in place before Load runs, or the message would be missed.
    engine::LogCapture log;
    const app::LessonArt lessons = app::LessonArt::Load(empty.path().string());
    // The 84 are 33 letter sounds, 25 songs, 25 pictures and the one text file.
    EXPECT_TRUE(log.Contains("The alphabet lessons miss 84 of their files"));
    // The lists keep their full length with null entries, so an index still means the same letter
    // or card when files are absent.
    ASSERT_EQ(lessons.letterSounds.size(), 33u);
    ASSERT_EQ(lessons.songs.size(), 25u);
    for (const auto& c : lessons.letterSounds) EXPECT_EQ(c, nullptr);
    for (const auto& p : lessons.pictures) EXPECT_EQ(p.texture, nullptr);
    // The texts fall back to an empty JSON array rather than an empty string, so they still parse.
    EXPECT_EQ(lessons.cardTexts, "[]");
    EXPECT_TRUE(lessons.back && lessons.card) << "the drawn icons and faces do not need the files";
}

} // namespace
