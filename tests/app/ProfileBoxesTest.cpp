// The main screen's action buttons and the boxes they open, as a signed-in user meets them
// against the local platform server: the profile box (refresh, logout answered both ways and
// without a network, the phone panels, Myanmar names), the settings box (volumes, language,
// catalog update, clearing the caches), the help box's contacts on "Android", the rating prompt,
// the Facebook share without the Facebook layer, and the grown-ups' gate before each way out.

#include "accounts/VD_User.h"
#include "catalog/Config_Links.h"
#include "catalog/MyConfigurationsManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "shell/input/AppEvents.h"
#include "shell/state/FacebookSignIn.h"
#include "songs/lessons/Alphabets.h"
#include "songs/lessons/TracedLetters.h"
#include "tests/app/BoxesFixture.h"
#include "tests/support/SimulatedAndroidBridge.h"
#include "tests/support/SimulatedAndroidPlugin.h"
#include "text/Quorin.h"
#include "text/VD_CodeConverter.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

using boxes_test::kBoxes;
using boxes_test::kHelp;
using boxes_test::kMain;
using boxes_test::kProfile;
using boxes_test::kSettings;

// Adds nothing to the fixture it derives from. It gives these tests their suite name and is the
// common base of the parameterised fixtures, the gate tests and the help box tests below.
class ProfileBoxesTest : public boxes_test::BoxesFixture {};

// Each action button opens its box; the profile takes the main screen's place until its back.
struct ActionCase {
    // Becomes the suffix of the test's name, where gtest takes letters, digits and underscores
    // alone.
    const char* name;
    const char* button;
    // The box's object under kBoxes. The test appends "/Panel/Back" to see the box open and
    // "/Panel" to see it closed.
    const char* boxRoot;
    // True when Current() must be null while the box is up, because the main screen has made way
    // for it.
    bool replacesMainScreen;
};

class ActionButton : public ProfileBoxesTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionButton, OpensItsBoxAndTheBackKeyReturnsToTheMainScreen) {
    const ActionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Press(kMain + c.button));
    EXPECT_TRUE(Shown(kBoxes + c.boxRoot + "/Panel/Back"));
    // One comparison covers both kinds of box: for the profile both sides are true, and for
    // settings and help both are false since the main screen stays current beneath them.
    EXPECT_EQ(Current() == nullptr, c.replacesMainScreen);
    Back();
    // The closing takes time, so the checks for a hidden panel and a cleared popup flag wait a
    // second.
    Advance(1);
    EXPECT_FALSE(Shown(kBoxes + c.boxRoot + "/Panel"));
    EXPECT_EQ(Current(), scene.mainMenu.get());
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
}

INSTANTIATE_TEST_SUITE_P(
    MainScreen, ActionButton,
    ::testing::Values(ActionCase{"Profile", "Profile", "Box_MyProfile", true},
                      ActionCase{"Settings", "Settings", "Box_Settings", false},
                      ActionCase{"Help", "Help", "Box_CustomerService", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileBoxesTest, MoreGamesOpensItsBox) {
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "MoreGames"));
    EXPECT_TRUE(scene.moreGames->IsShown());
    EXPECT_FALSE(GateUp()) << "the adverts stay in the child's part; their store links ask";
}

TEST_F(ProfileBoxesTest, ThePlayerPanelShowsTheSignedInPlayer) {
    EXPECT_EQ(scene.playerInfo->txtName->Text(), "Demo Child");
}

// The profile box: what the server says after its refresh.
TEST_F(ProfileBoxesTest, TheProfileRefreshShowsTheServersNewData) {
    // An empty id would make the change below miss the signed-in user, and the test would then
    // fail far from its cause, hence the assertion.
    const std::string userId = VD_User::User().ID();
    ASSERT_FALSE(userId.empty());
    // Changed in the server's store after the sign-in, so the client can learn of the number only
    // through the refresh that opening the profile box starts.
    server->Store().Users().SetPhone(userId, "09250000001", true);
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Profile"));
    EXPECT_FALSE(Shown("Menu/Boxes/Box_BusyIndicator/Panel"));
    auto* box = scene.profileBox.get();
    EXPECT_EQ(box->txtName->Text(), "Demo Child");
    EXPECT_EQ(box->txtEmail->Text(), "demo@lorra.test");
    EXPECT_EQ(box->txtBuildCode->Text(), "1");
    EXPECT_FALSE(box->txtVersion->Text().empty());

    // The number arrived with the refresh: one operator has it, verified; the others have none.
    const auto shownNumbers =
        std::vector<std::string>{box->txtPhNoOoredoo->Text(), box->txtPhNoTelenor->Text(),
                                 box->txtPhNoMPT->Text(), box->txtPhNoMyTel->Text()};
    // Counting over the four labels, 1 with the number and 3 without, keeps the test free of which
    // operator the number's prefix belongs to.
    EXPECT_EQ(std::count(shownNumbers.begin(), shownNumbers.end(), "09250000001"), 1);
    EXPECT_EQ(std::count(shownNumbers.begin(), shownNumbers.end(), "----------------"), 3);
    // Ties the sixteen dashes written out above to the box's own constant, so a change of its
    // length shows up here.
    EXPECT_EQ(std::string(Box_MyProfileExtended::NoNumber).size(), 16u);
}

// Every text of a box lies inside its paper and clear of its buttons, in both languages: the
// profile box's version row under the four operators once sat behind its refresh and log-out
// buttons.
TEST_F(ProfileBoxesTest, EveryBoxsTextsLieClearOfItsButtons) {
    // The object must carry a RectTransform, as the result is used without a null check. Both
    // sides of each comparison below are world rectangles, so no conversion to screen coordinates
    // is needed.
    auto rectOf = [](engine::GameObject* o) {
        return o->GetComponent<engine::ui::RectTransform>()->worldRect();
    };
    // Strict comparisons, so rectangles that merely share an edge do not meet. With a from x 0,
    // 100 wide, and b starting at x 100, the test 100 < 0 + 100 is false and the result is false.
    auto meet = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    const std::vector<HUDBox*> boxes = {scene.profileBox.get(),      scene.moreProfileBox.get(),
                                        scene.settingsBox.get(),     scene.helpBox.get(),
                                        scene.ratingsBox.get(),      scene.creditsBox.get(),
                                        scene.earnFreeCoinsBox.get()};
    // The language changes before a box is shown, so the texts are measured at the lengths and
    // line breaks they have in that language.
    for (ELanguage language : {ELanguage::English, ELanguage::Myanmar_Zawgyi}) {
        scene.localisation->ChangeLanguage(language);
        for (HUDBox* box : boxes) {
            ASSERT_TRUE(box);
            box->Show(true);
            // Time for the box to settle in its place; rectangles read while it is still opening
            // would not be the ones a user sees.
            Advance(0.5);
            engine::GameObject* panel = box->gameObject()->Find("Panel");
            ASSERT_TRUE(panel) << box->gameObject()->Path();
            const engine::Rect paper = rectOf(panel);
            std::vector<engine::GameObject*> buttons;
            for (auto* b : panel->GetComponentsInChildren<engine::ui::Selectable>())
                buttons.push_back(b->gameObject());
            for (auto* text : panel->GetComponentsInChildren<engine::ui::Text>()) {
                engine::GameObject* o = text->gameObject();
                // A label inside a button necessarily overlaps that button, so without this skip
                // the overlap check below would fail on it.
                if (o->GetComponentInParent<engine::ui::Selectable>()) continue; // its own label
                const engine::Rect r = rectOf(o);
                // The limits are inclusive: a text may touch the paper's edge. These are EXPECT
                // checks, so one run reports every offending text of every box instead of stopping
                // at the first.
                EXPECT_TRUE(r.x >= paper.x && r.y >= paper.y &&
                            r.x + r.width <= paper.x + paper.width &&
                            r.y + r.height <= paper.y + paper.height)
                    << o->Path() << " leaves the paper";
                for (auto* b : buttons)
                    EXPECT_FALSE(meet(r, rectOf(b))) << o->Path() << " lies under " << b->Path();
            }
            // Each box is put away before the next is shown, so no two of them are up together
            // while one is measured.
            box->Hide(true);
            Advance(0.5);
        }
    }
}

// Traced letters reach the server with the player's custom data, and the profile box counts them
// for a parent, also after its refresh from the server.
TEST_F(ProfileBoxesTest, TracedLettersReachTheServerAndTheProfileCountsThem) {
    // Add takes an index into Alphabets::kLetters. It returns true for a repeated letter as well,
    // so the result alone does not tell whether the list grew; the size of the server's list does.
    ASSERT_TRUE(TracedLetters::Add(0));
    ASSERT_TRUE(TracedLetters::Add(5));
    ASSERT_TRUE(TracedLetters::Add(5)) << "a letter traced again changes nothing";
    const std::string userId = VD_User::User().ID();
    // Reads the store afresh at each call. The defaults turn a missing "custom_data" or
    // "traced_letters" into an empty array, so polling before the first upload sees size 0 instead
    // of an exception.
    auto serverList = [&] {
        const auto player = server->Store().Players().OfUser(userId);
        return player.value("custom_data", nlohmann::json::object())
            .value("traced_letters", nlohmann::json::array());
    };
    // The upload arrives some time after Add returns, so the test polls. Three calls with the
    // indexes 0, 5 and 5 must leave two entries.
    ASSERT_TRUE(Until([&] { return serverList().size() == 2; })) << serverList().dump();
    // The server holds the letters themselves, not their indexes.
    EXPECT_EQ(serverList(),
              nlohmann::json::array({Alphabets::kLetters[0], Alphabets::kLetters[5]}));
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Profile"));
    Advance(1);
    // Two distinct letters out of the 33 of the alphabet; the repeated one is not counted. The
    // second of waiting above lets the box's refresh come in, so the count is the one shown after
    // it.
    EXPECT_EQ(scene.profileBox->txtTraced->Text(), "2 / 33");
}

TEST_F(ProfileBoxesTest, OperatorPanelsFollowTheNumbersAndTheirVerification) {
    auto user = GlobalVariables::User();
    // One operator for each state: no number at all, a verified number, and a number still to be
    // verified. The checks below follow the same three states.
    user["ph_telenor"] = "";
    user["ph_mpt"] = "09420000002";
    user["ph_mpt_verified"] = true;
    user["ph_ooredoo"] = "09970000003";
    user["ph_ooredoo_verified"] = false;
    GlobalVariables::SetUser(user);
    auto* box = scene.profileBox.get();
    // The qualified call runs the base class's Show and passes by any override in the profile box,
    // so no refresh is started from there that could replace the numbers set above. InitialiseData
    // then fills the labels from the user just stored.
    box->HUDBox::Show();
    box->InitialiseData();
    // Without a number the label falls back to the dashes, and both the panel and its verified
    // mark are off.
    EXPECT_EQ(box->txtPhNoTelenor->Text(), "----------------");
    EXPECT_FALSE(box->objTelenor->activeSelf());
    EXPECT_FALSE(box->objVerifiedTelenor->activeSelf());
    EXPECT_EQ(box->txtPhNoMPT->Text(), "09420000002");
    EXPECT_TRUE(box->objMPT->activeSelf());
    EXPECT_TRUE(box->objVerifiedMPT->activeSelf());
    // A number that is not verified keeps its panel, where the way to verification is, but shows
    // no mark.
    EXPECT_TRUE(box->objOoredoo->activeSelf());
    EXPECT_FALSE(box->objVerifiedOoredoo->activeSelf());
}

TEST_F(ProfileBoxesTest, APhonePanelStartsTheVerificationOnlyPastTheGate) {
    // The false leaves the number unverified. It is set before the box opens, so the refresh
    // brings it along and the panel offers its Verify button.
    server->Store().Users().SetPhone(VD_User::User().ID(), "09420000002", false);
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Profile"));
    ASSERT_TRUE(Shown(kProfile + "PhoneMPT/Panel/Verify"));
    ASSERT_NO_FATAL_FAILURE(Tap(kProfile + "PhoneMPT/Panel/Verify"));
    Advance(0.5);
    ASSERT_TRUE(GateUp());
    // The gate comes first: the number entry must stay closed until the gate is answered, not open
    // underneath it.
    EXPECT_FALSE(scene.phoneNumberBox->IsShown());
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    Advance(0.5);
    EXPECT_TRUE(scene.phoneNumberBox->IsShown());
}

TEST_F(ProfileBoxesTest, APhonePanelPastTheGateAsksForTheNumber) {
    server->Store().Users().SetPhone(VD_User::User().ID(), "09420000002", false);
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Profile"));
    ASSERT_NO_FATAL_FAILURE(Tap(kProfile + "PhoneMPT/Panel/Verify"));
    Advance(0.5);
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    Advance(0.5);
    EXPECT_TRUE(scene.phoneNumberBox->IsShown());
}

// A player name in Myanmar, stored in Unicode or in Zawgyi, shows in display form in the Myanmar
// font on the main screen's tile and in the profile box, whichever language the app speaks.
struct NameCase {
    const char* name;
    // The name as the player record holds it, in either encoding; the expected text is made from
    // the Unicode form beside it.
    std::string stored;
    std::string unicode; // the name as Unicode
    ELanguage language;
};

class PlayerName : public ProfileBoxesTest, public ::testing::WithParamInterface<NameCase> {
protected:
    // The text as drawn, without the syllable breaks a wrapping label may add.
    static std::string Unbroken(std::string s) {
        // Zero-width space and zero-width joiner each take three bytes in UTF-8, hence the erase
        // of 3. The letters a and b with one mark between them are 5 bytes, and 2 are left. The
        // search starts over after each erase and ends because the text gets shorter every time.
        for (const char* mark : {"\u200B", "\u200D"})
            for (size_t at; (at = s.find(mark)) != std::string::npos;) s.erase(at, 3);
        return s;
    }
};

const std::string kMaung = "\u1019\u1031\u102C\u1004\u103A";             // a boy's name
const std::string kSongs = "\u101E\u102E\u1001\u103B\u1004\u103A\u1038"; // "songs"

TEST_P(PlayerName, ShowsShapedInTheMyanmarFontOnTheTileAndInTheProfileBox) {
    const NameCase& c = GetParam();
    scene.localisation->ChangeLanguage(c.language);
    auto player = GlobalVariables::Player();
    player["name"] = c.stored;
    GlobalVariables::SetPlayer(player);
    // Made from the Unicode form even when the record holds Zawgyi, so both encodings have to end
    // in the same display text.
    const std::string expected =
        Sorvane::Quorin::processText(c.unicode, Sorvane::Quorin::TEXT_UNICODE, true, false);
    // Guards the test itself: if the stored text already equalled the display form, the checks
    // below would pass with no conversion done.
    ASSERT_NE(expected, c.stored);

    scene.playerInfo->UpdateProfile();
    EXPECT_EQ(Unbroken(scene.playerInfo->txtName->Text()), expected);
    EXPECT_EQ(scene.playerInfo->txtName->txtFont->font, art.fontMyanmar);

    // The box shows the player its refresh brought, then the one kept now.
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Profile"));
    // Opening the box refreshed the player from the server, where the name was not changed, so the
    // test's record is stored again and InitialiseData makes the box read it.
    GlobalVariables::SetPlayer(player);
    auto* box = scene.profileBox.get();
    box->InitialiseData();
    EXPECT_EQ(Unbroken(box->txtName->Text()), expected);
    EXPECT_EQ(box->txtName->txtFont->font, art.fontMyanmar);
    // A language change keeps the name drawable.
    scene.localisation->ChangeLanguage(c.language == ELanguage::English ? ELanguage::Myanmar
                                                                        : ELanguage::English);
    // No new InitialiseData here: the label must keep its shaped text and its font through the
    // language change by itself.
    EXPECT_EQ(Unbroken(box->txtName->Text()), expected);
    EXPECT_EQ(box->txtName->txtFont->font, art.fontMyanmar);
}

// Two encodings by two languages. The first name is stored as Unicode, the second is converted to
// Zawgyi when the cases are made, so what is expected depends on the stored name and not on the
// language.
INSTANTIATE_TEST_SUITE_P(
    Names, PlayerName,
    ::testing::Values(NameCase{"UnicodeInEnglish", kMaung, kMaung, ELanguage::English},
                      NameCase{"UnicodeInMyanmar", kMaung, kMaung, ELanguage::Myanmar},
                      NameCase{"ZawgyiInEnglish", VD_CodeConverter::ConvertUnicodeToZawgyi(kSongs),
                               kSongs, ELanguage::English},
                      NameCase{"ZawgyiInMyanmar", VD_CodeConverter::ConvertUnicodeToZawgyi(kSongs),
                               kSongs, ELanguage::Myanmar}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileBoxesTest, ALatinNameShowsAsItIsInEitherLanguage) {
    // The counterpart of the cases above: a name without Myanmar letters must come through
    // unaltered, even when the app speaks Myanmar.
    for (ELanguage language : {ELanguage::English, ELanguage::Myanmar}) {
        scene.localisation->ChangeLanguage(language);
        scene.playerInfo->UpdateProfile();
        EXPECT_EQ(scene.playerInfo->txtName->Text(), "Demo Child");
    }
}

// Logging out: the gate, the question, then the first-run state whatever the server said.
TEST_F(ProfileBoxesTest, LogoutConfirmedSignsOutOnTheServerAndResetsTheProfile) {
    // Kept from before the logout, which clears the stored token; the last check needs it to ask
    // the server what became of it.
    const std::string token = VD_Profile::AccessToken();
    ASSERT_FALSE(token.empty());
    // Set to true by hand so that finding it false at the end proves the logout reset it.
    GlobalVariables::bUpdatedChecked = true;
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Profile"));
    ASSERT_NO_FATAL_FAILURE(Press(kProfile + "Logout"));
    ASSERT_TRUE(GateUp());
    // The question waits for the gate; the two are not up at the same time.
    EXPECT_FALSE(BoxUp());
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    ASSERT_TRUE(BoxUp());
    EXPECT_EQ(BoxText(), Text("ID_LogoutMessage"));
    ASSERT_NO_FATAL_FAILURE(Press(kBox + "OK"));
    Advance(1);
    EXPECT_EQ(Current(), scene.loginMenu.get());
    EXPECT_FALSE(VD_User::LoggedIn());
    EXPECT_EQ(VD_Profile::AccessToken(), "");
    EXPECT_FALSE(PlayerProfile::IsFirstRun()); // the reset wrote the first-run values
    EXPECT_FALSE(GlobalVariables::bUpdatedChecked);
    EXPECT_TRUE(GlobalVariables::Player().is_null());
    EXPECT_FALSE(scene.profileBox->IsShown());
    // The server no longer takes the old token.
    EXPECT_EQ(server->Store().Users().CheckToken(token).state, devserver::TokenState::Revoked);
}

TEST_F(ProfileBoxesTest, LogoutCancelledKeepsEverything) {
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Profile"));
    ASSERT_NO_FATAL_FAILURE(Press(kProfile + "Logout"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    ASSERT_TRUE(BoxUp());
    ASSERT_NO_FATAL_FAILURE(Press(kBox + "Cancel"));
    EXPECT_TRUE(VD_User::LoggedIn());
    EXPECT_TRUE(scene.profileBox->IsShown());
    // Still null: the profile box stays open after Cancel and so keeps the main screen's place.
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(ProfileBoxesTest, LogoutWithoutANetworkSaysSoAndStillSignsOutHere) {
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Profile"));
    ASSERT_NO_FATAL_FAILURE(Press(kProfile + "Logout"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    // Cut only now, with the question already up, so the profile's refresh still reaches the
    // server and the logout request is the one that fails.
    GoOffline();
    ASSERT_NO_FATAL_FAILURE(Press(kBox + "OK"));
    Advance(1);
    ASSERT_TRUE(BoxUp());
    // The error box lies over the login screen: the failed request is reported, yet the local
    // sign-out goes ahead and does not wait for a retry.
    EXPECT_EQ(BoxTitle(), Text("ID_Error"));
    EXPECT_EQ(BoxText(), Text("ID_ConnectionError"));
    EXPECT_EQ(Current(), scene.loginMenu.get());
    EXPECT_FALSE(VD_User::LoggedIn());
}

// The grown-ups' gate, before the store link of the settings box: a number in words over the
// digits 1 to 9, and only the digit it names passes.
class GateTest : public ProfileBoxesTest {
protected:
    // Leaves the gate up with a question, opening the settings box first if it is not there. It
    // fails while the gate is locked or switched off. An ASSERT in a helper leaves only the
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void AskGate() {
        if (!scene.settingsBox->IsShown()) {
            ASSERT_NO_FATAL_FAILURE(OpenSettings());
        }
        ASSERT_NO_FATAL_FAILURE(Press(kSettings + "Rate"));
        ASSERT_TRUE(GateUp());
    }
    // The keys' digits in their places, and one key that does not answer.
    std::vector<std::string> Keys() {
        // In the order of the places, not sorted, so comparing two results shows whether the
        // digits were dealt anew.
        std::vector<std::string> keys;
        for (auto& key : scene.parentalGate->btnDigits) keys.push_back(key->Text());
        return keys;
    }
    // The first key that is not the answer's: the one in the first place, or the second if the
    // answer sits in the first. It needs a question to be up, because without one AnswerButton is
    // null and any key would count as wrong.
    std::string WrongKey() {
        for (auto& key : scene.parentalGate->btnDigits)
            if (key.get() != scene.parentalGate->AnswerButton()) return key->gameObject()->Path();
        return {};
    }
    // Looks the key up at each call, since a wrong answer brings a new question and a key found
    // earlier may hold the right digit by then.
    void TapWrongDigit() {
        ASSERT_NO_FATAL_FAILURE(Tap(WrongKey()));
        Advance(0.3);
    }
    std::string Question() { return scene.parentalGate->txtQuestion->Text(); }
};

TEST_F(GateTest, TheDigitItNamesInWordsOpensTheStore) {
    ASSERT_NO_FATAL_FAILURE(AskGate());
    const char* words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    const int answer = scene.parentalGate->answer();
    // Both bounds are asserted before the answer indexes the words: 1 reads words[0], "one", and 9
    // reads words[8], "nine". A value outside would read past the array.
    ASSERT_GE(answer, 1);
    ASSERT_LE(answer, 9);
    EXPECT_EQ(Question(), std::string("Grown-ups: tap ") + words[answer - 1] + ".");
    std::vector<std::string> keys = Keys();
    // Sorted, so only the set counts: each digit from 1 to 9 on exactly one key, wherever it was
    // dealt.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(scene.parentalGate->AnswerButton()->Text(), std::to_string(answer));
    EXPECT_TRUE(Opened().empty());

    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    EXPECT_FALSE(GateUp());
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0], Config_Links::GetStoreLink());
    EXPECT_TRUE(scene.settingsBox->IsShown());
}

TEST_F(GateTest, TheQuestionIsInTheChosenLanguage) {
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_NO_FATAL_FAILURE(Press(kSettings + "Myanmar"));
    ASSERT_NO_FATAL_FAILURE(AskGate());
    const int answer = scene.parentalGate->answer();
    // The text keys are built from the answer: 4 gives ID_GateNumber4 for the word in the question
    // and ID_GateDigit4 for the label of its key. The word is searched for within the question, as
    // a sentence stands around it.
    const std::string word = Text(("ID_GateNumber" + std::to_string(answer)).c_str());
    EXPECT_NE(Question().find(word), std::string::npos) << Question();
    EXPECT_EQ(scene.parentalGate->AnswerButton()->Text(),
              Text(("ID_GateDigit" + std::to_string(answer)).c_str()));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(GateTest, HoldingTapsBesideTheAnswerAndBackNeverPass) {
    ASSERT_NO_FATAL_FAILURE(AskGate());
    Advance(0.4);
    // A finger resting on the box, as on the old hold button.
    ASSERT_NO_FATAL_FAILURE(Hold(kGate + "Question", 4));
    // Held on a key, it answers with that key's digit when let go: a wrong one here.
    ASSERT_NO_FATAL_FAILURE(Hold(WrongKey(), 4));
    ASSERT_NO_FATAL_FAILURE(Hold(kGate + "Title", 4));
    EXPECT_TRUE(Opened().empty());
    // The back key cancels; the settings box stays.
    Back();
    Advance(1);
    EXPECT_FALSE(GateUp());
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(scene.settingsBox->IsShown());

    // A child tapping about the box: every tap lands beside the answer's key.
    ASSERT_NO_FATAL_FAILURE(AskGate());
    Advance(0.4);
    // kGate ends in a slash so that names can be appended to it; cutting the last character gives
    // the path of the panel itself.
    auto* panel = Find(kGate.substr(0, kGate.size() - 1));
    // The input takes screen positions, so the panel's world rectangle is converted through its
    // canvas before points are drawn from it.
    const engine::Rect area = panel->GetComponentInParent<engine::ui::Canvas>()->ToScreen(
        panel->GetComponent<engine::ui::RectTransform>()->worldRect());
    // A fixed seed, so a failing run can be repeated with the same points.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(area.x, area.x + area.width),
        y(area.y, area.y + area.height);
    int taps = 0;
    while (taps < 30) {
        const engine::Vector2 at{x(random), y(random)};
        // Asked again before each tap, because a wrong digit moves the answer to another key. Once
        // the gate has locked there is no such key, and every point of the panel may be tapped.
        if (UI_Button* key = scene.parentalGate->AnswerButton()) {
            const engine::Rect r = panel->GetComponentInParent<engine::ui::Canvas>()->ToScreen(
                key->gameObject()->GetComponent<engine::ui::RectTransform>()->worldRect());
            // Drawn again without counting, so the loop makes 30 real taps unless the gate closes
            // earlier.
            if (r.Contains(at)) continue;
        }
        engine::Input::SetMousePosition(at);
        engine::Input::SetMouseButton(0, true);
        // One frame must see the button down before it is released, or the press and the release
        // would fall together and no tap would happen.
        runner->Step();
        engine::Input::SetMouseButton(0, false);
        Advance(0.3);
        ++taps;
        // With the gate gone, further taps would land on the settings box behind it and no longer
        // test the gate.
        if (!scene.parentalGate->IsShown()) break; // its own back button was hit
    }
    EXPECT_TRUE(Opened().empty());
}

TEST_F(GateTest, EachTryAsksANewQuestion) {
    ASSERT_NO_FATAL_FAILURE(AskGate());
    Advance(0.4);
    int asked = scene.parentalGate->answer();
    std::vector<std::string> dealt = Keys();
    // Two wrong answers and no more: a third would lock the gate and leave no question to compare.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(TapWrongDigit());
        ASSERT_TRUE(GateUp());
        // The new answer must differ from the last one and the digits must lie differently, so
        // neither the digit nor its place can be tried again from memory.
        EXPECT_NE(scene.parentalGate->answer(), asked);
        EXPECT_NE(Keys(), dealt);
        asked = scene.parentalGate->answer();
        dealt = Keys();
    }
    // The same must hold when the gate is cancelled and asked for again. AskGate finds the
    // settings box still open each time and only presses its button.
    for (int i = 0; i < 3; ++i) {
        Back();
        Advance(1);
        ASSERT_NO_FATAL_FAILURE(AskGate());
        EXPECT_NE(scene.parentalGate->answer(), asked);
        EXPECT_NE(Keys(), dealt);
        asked = scene.parentalGate->answer();
        dealt = Keys();
    }
    EXPECT_TRUE(Opened().empty());
}

TEST_F(GateTest, ThreeWrongAnswersCloseItForAMinute) {
    ASSERT_NO_FATAL_FAILURE(AskGate());
    Advance(0.4);
    ASSERT_NO_FATAL_FAILURE(TapWrongDigit());
    ASSERT_NO_FATAL_FAILURE(TapWrongDigit());
    // Two wrong answers still leave a question up; the third is the one that closes it.
    ASSERT_TRUE(GateUp());
    ASSERT_NO_FATAL_FAILURE(TapWrongDigit());
    // Closed: it says why, its keys are gone, and nothing was done.
    EXPECT_FALSE(scene.parentalGate->IsAsking());
    EXPECT_TRUE(scene.parentalGate->IsLocked());
    EXPECT_EQ(Question(), Text("ID_GateLocked"));
    EXPECT_FALSE(Shown(kGate + "Digits"));
    EXPECT_TRUE(Opened().empty());
    Back();
    Advance(1);

    // Asked again within the minute: still closed, no question to answer.
    Advance(50);
    // Pressed directly and not through AskGate, which would fail here because it demands a
    // question. About 51 seconds have passed since the third wrong answer.
    ASSERT_NO_FATAL_FAILURE(Press(kSettings + "Rate"));
    // GateUp is false although the box is there with its notice, which the back key below puts
    // away.
    EXPECT_FALSE(GateUp());
    EXPECT_EQ(scene.parentalGate->AnswerButton(), nullptr);
    EXPECT_EQ(Question(), Text("ID_GateLocked"));
    Back();
    Advance(1);
    EXPECT_TRUE(Opened().empty());

    // After the minute a grown-up gets a question again, and three fresh tries.
    Advance(10);
    // Some 62 seconds after the lock but only about 11 after the refused request, so asking while
    // it is locked does not start the minute again.
    ASSERT_NO_FATAL_FAILURE(AskGate());
    Advance(0.4);
    ASSERT_NO_FATAL_FAILURE(TapWrongDigit());
    ASSERT_NO_FATAL_FAILURE(TapWrongDigit());
    // Two wrong answers are survived again. Had the earlier three still counted, the first of
    // these would have locked it.
    ASSERT_TRUE(GateUp());
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(ProfileBoxesTest, TheGateIsASettingThatOnlyAGrownUpTurnsOff) {
    EXPECT_TRUE(Box_ParentalGate::Enabled());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_NO_FATAL_FAILURE(Press(kSettings + "ParentalGate"));
    ASSERT_TRUE(GateUp());
    Back();
    Advance(1);
    EXPECT_TRUE(Box_ParentalGate::Enabled());
    // The press alone must not leave the toggle looking off: a cancelled gate keeps both the
    // setting and its display on.
    EXPECT_TRUE(scene.settingsBox->btnParentalGate->IsOn());

    ASSERT_NO_FATAL_FAILURE(Press(kSettings + "ParentalGate"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    EXPECT_FALSE(Box_ParentalGate::Enabled());
    // Stored the other way round: the profile remembers that the gate is off, while Enabled tells
    // that it is on.
    EXPECT_TRUE(PlayerProfile::ParentalGateOff());
    // Off: the store opens at once.
    ASSERT_NO_FATAL_FAILURE(Press(kSettings + "Rate"));
    EXPECT_FALSE(GateUp());
    EXPECT_EQ(Opened().size(), 1u);
}

// The settings box.
TEST_F(ProfileBoxesTest, VolumesAreWrittenAtOnceAndTheMusicVolumeIsBroadcast) {
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    std::vector<float> heard;
    engine::Messenger::AddListener<float>(AppEvents::OnMusicVolumeChanged,
                                          [&](float v) { heard.push_back(v); });
    // Each change is broadcast as it happens, so the listener hears both values in order while the
    // profile keeps just the last.
    scene.settingsBox->sliderMusic->Value(0.25f);
    scene.settingsBox->sliderMusic->Value(0.75f);
    EXPECT_FLOAT_EQ(PlayerProfile::VolumeMusic(), 0.75f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f}));
    scene.settingsBox->sliderSFX->Value(0.4f);
    EXPECT_FLOAT_EQ(PlayerProfile::VolumeSFX(), 0.4f);
    // Still two: the effects volume is stored in the same way but not announced on the music
    // event.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ProfileBoxesTest, TheVolumeSlidersStartAtTheStoredVolumes) {
    // Written before the relaunch, so the sliders of the newly built scene have to take their
    // values from storage.
    PlayerProfile::VolumeMusic(0.3f);
    PlayerProfile::VolumeSFX(0.8f);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_FLOAT_EQ(scene.settingsBox->sliderMusic->Value(), 0.3f);
    EXPECT_FLOAT_EQ(scene.settingsBox->sliderSFX->Value(), 0.8f);
}

TEST_F(ProfileBoxesTest, TheLanguageTogglesSwitchAndStoreTheLanguage) {
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_TRUE(scene.settingsBox->btnEnglish->IsOn());
    ASSERT_NO_FATAL_FAILURE(Press(kSettings + "Myanmar"));
    EXPECT_EQ(scene.localisation->Language(), ELanguage::Myanmar);
    EXPECT_EQ(PlayerProfile::Language(), "Myanmar");
    // The two toggles exclude each other: switching one on must take the other off.
    EXPECT_TRUE(scene.settingsBox->btnMyanmar->IsOn());
    EXPECT_FALSE(scene.settingsBox->btnEnglish->IsOn());
    ASSERT_NO_FATAL_FAILURE(Press(kSettings + "English"));
    EXPECT_EQ(scene.localisation->Language(), ELanguage::English);
    EXPECT_EQ(PlayerProfile::Language(), "English");
}

TEST_F(ProfileBoxesTest, TheCatalogUpdateFetchesTheCatalogAgain) {
    const fs::path groups = folder / "data" / "audio_groups.json";
    // Removed so that its existence at the end proves it was downloaded and written again, not
    // left from the sign-in.
    fs::remove(groups);
    // Both marks are set to true first; seeing them false right after the tap shows that the
    // button cleared them, before any reply could set them again.
    PlayerProfile::AudioGroupsSynced(true);
    PlayerProfile::AudioContentsSynced(true);
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_NO_FATAL_FAILURE(Tap(kSettings + "UpdateConfig"));
    EXPECT_FALSE(PlayerProfile::AudioGroupsSynced());
    EXPECT_FALSE(PlayerProfile::AudioContentsSynced());
    ASSERT_TRUE(Until([&] { return PlayerProfile::AudioGroupsSynced(); }));
    ASSERT_TRUE(Until([&] { return fs::exists(groups); }));
    // The contents come in a reply of their own, after the groups'.
    EXPECT_TRUE(Until([] { return PlayerProfile::AudioContentsSynced(); }));
}

TEST_F(ProfileBoxesTest, ClearingTheCachesRemovesTheDataFilesAndKeepsTheSignIn) {
    const fs::path data = folder / "data";
    std::ofstream(data / "song.mp3") << "ID3";
    std::ofstream(data / "123.png") << "png";
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_NO_FATAL_FAILURE(Press(kSettings + "ClearCaches"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    ASSERT_TRUE(BoxUp());
    EXPECT_EQ(BoxText(), Text("ID_ClearCachesConfirm"));
    // Answering the gate deletes nothing yet; the files go only once the question is confirmed.
    EXPECT_TRUE(fs::exists(data / "song.mp3"));
    ASSERT_NO_FATAL_FAILURE(Tap(kBox + "OK"));
    EXPECT_FALSE(fs::exists(data / "song.mp3"));
    EXPECT_FALSE(fs::exists(data / "123.png"));
    // The preferences file must outlast the clearing; losing it would cost the user the stored
    // settings.
    EXPECT_TRUE(fs::exists(prefs()));
    EXPECT_TRUE(VD_User::LoggedIn());
    Advance(0.5);
    EXPECT_TRUE(ToastUp());
    EXPECT_EQ(ToastText(), Text("ID_CachesCleared"));
}

TEST_F(ProfileBoxesTest, ClearingTheCachesCancelledKeepsTheFiles) {
    const fs::path song = folder / "data" / "song.mp3";
    std::ofstream(song) << "ID3";
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_NO_FATAL_FAILURE(Press(kSettings + "ClearCaches"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    ASSERT_NO_FATAL_FAILURE(Press(kBox + "Cancel"));
    EXPECT_TRUE(fs::exists(song));
}

// The help box on "Android": its contacts from the server configuration, each past the gate.
class HelpBoxTest : public ProfileBoxesTest {
protected:
    // The plugin's replies are prepared first, but the bridge goes in after the base SetUp, so
    // launch and sign-in run without it. The server's configuration is changed before the client
    // downloads it again.
    void SetUp() override {
        plugin = std::make_shared<testing_support::SimulatedAndroidPlugin>();
        plugin->Returns("Initialise", {});
        plugin->Returns("CallPhone", {});
        plugin->Returns("GetNetworkCountryISO", std::string("mm"));
        plugin->Returns("GetIMEI", std::string("356938035643809"));
        plugin->Returns("GetCurAppBundleID", std::string("com.lorra.venn"));
        plugin->Returns("GetCurAppVersionCode", 42.0);
        ProfileBoxesTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would use a server or a scene that may not be there.
        if (HasFatalFailure()) return;
        auto game = server->Store().Catalog().Config("configuration", "game");
        ASSERT_TRUE(game.has_value());
        (*game)["data"]["customer_service_numbers"] = {"lorravenn", "lorravennchat",
                                                       "+95 9 450 000 001", "09450000002"};
        server->Store().Catalog().PutConfig("configuration", "game", *game);
        VD_NativeWrapper::InstallBridge(std::make_shared<testing_support::SimulatedAndroidBridge>(
            plugin, std::string(VD_NativeWrapper::PluginClass)));
        VD_NativeWrapper::Initialise("", "lorra_venn");
        MyConfigurationsManager* manager = MyConfigurationsManager::instance();
        manager->DownloadLatestConfigurations(true);
        // Waits for the four contacts put in above, since the download ends after the call that
        // started it has returned.
        ASSERT_TRUE(Until([&] { return manager->GetCustomerServiceNumbers().size() == 4; }));
        Advance(4.5);
    }
    void TearDown() override {
        // The bridge is global state; taking it out keeps the next test from running as if on
        // "Android".
        VD_NativeWrapper::InstallBridge(nullptr);
        ProfileBoxesTest::TearDown();
    }
    std::shared_ptr<testing_support::SimulatedAndroidPlugin> plugin;
};

TEST_F(HelpBoxTest, ShowsEveryContactAndThePhoneNumbersOnTheirButtons) {
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Help"));
    for (const char* b : {"FacebookPage", "FacebookChat", "Phone1", "Phone2"})
        EXPECT_TRUE(Shown(kHelp + b)) << b;
    // The buttons follow the order of the configured list: page, chat, then the two numbers, which
    // makes the indexes 2 and 3 the phones.
    EXPECT_EQ(scene.helpBox->btnCustomerServices[2]->Text(), "+95 9 450 000 001");
    EXPECT_EQ(scene.helpBox->btnCustomerServices[3]->Text(), "09450000002");
}

TEST_F(HelpBoxTest, ThePhoneButtonsDialDirectlyThroughTheBridgeAfterTheGate) {
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Help"));
    ASSERT_NO_FATAL_FAILURE(Press(kHelp + "Phone2"));
    EXPECT_TRUE(plugin->CallsOf("CallPhone").empty());
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    const auto calls = plugin->CallsOf("CallPhone");
    // The sizes are asserted before the indexing below: one call, with the number and the flag for
    // dialling directly. std::get throws if an argument has another type.
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "09450000002");
    EXPECT_EQ(std::get<bool>(calls[0].args[1]), true);
}

TEST_F(HelpBoxTest, TheFacebookButtonsOpenThePageAndTheChat) {
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Help"));
    ASSERT_NO_FATAL_FAILURE(Press(kHelp + "FacebookPage"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    ASSERT_NO_FATAL_FAILURE(Press(kHelp + "FacebookChat"));
    Back(); // the chat's gate, not answered
    Advance(1);
    EXPECT_EQ(Opened(), std::vector<std::string>{"fb://page/lorravenn"});
    ASSERT_NO_FATAL_FAILURE(Press(kHelp + "FacebookChat"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    // One chat link after two presses: the request cancelled at the gate was dropped, not kept to
    // be opened with the next.
    EXPECT_EQ(Opened(),
              (std::vector<std::string>{"fb://page/lorravenn", "fb://messaging/lorravennchat"}));
    EXPECT_TRUE(plugin->CallsOf("CallPhone").empty());
}

TEST_F(ProfileBoxesTest, WithoutAStoredConfigurationTheHelpBoxShowsOnlyThePage) {
    VD_Profile::ConfigGlobalSettings("");
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Help"));
    // The page button has something to open even with no configuration stored; the chat and the
    // phones have nothing and are hidden.
    EXPECT_TRUE(Shown(kHelp + "FacebookPage"));
    EXPECT_FALSE(Shown(kHelp + "FacebookChat"));
    EXPECT_FALSE(Shown(kHelp + "Phone1"));
}

// The rating prompt: every sixth request until the user rates or refuses, remembered.
TEST_F(ProfileBoxesTest, TheRatingPromptComesOnTheSixthRequestAndNeverAfterNo) {
    // The first five requests only raise the stored count. The sixth shows the box and sets the
    // count back to 0.
    for (int i = 1; i <= 5; ++i) {
        scene.ratingsBox->Show();
        EXPECT_FALSE(scene.ratingsBox->IsShown()) << "request " << i;
    }
    scene.ratingsBox->Show();
    ASSERT_TRUE(scene.ratingsBox->IsShown());
    EXPECT_EQ(VD_Profile::RatingsShowCount(), 0);
    Advance(0.6);
    EXPECT_NE(scene.ratingsBox->txtTitle->Text().find("1000"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Boxes/Box_Ratings/Panel/Never"));
    EXPECT_TRUE(VD_Profile::AlreadyRated());
    EXPECT_FALSE(scene.ratingsBox->IsShown());

    ASSERT_NO_FATAL_FAILURE(Relaunch());
    // Twelve requests pass both points, 6 and 12, where a prompt would be due. The refusal was
    // read back after the relaunch, and the count runs on to 12 because no prompt resets it.
    for (int i = 1; i <= 12; ++i) scene.ratingsBox->Show();
    EXPECT_FALSE(scene.ratingsBox->IsShown());
    EXPECT_EQ(VD_Profile::RatingsShowCount(), 12);
}

TEST_F(ProfileBoxesTest, RatingNowOpensTheStoreOnceAGrownUpAgrees) {
    // Five requests already counted, so the single Show below is the sixth and opens the box.
    VD_Profile::RatingsShowCount(5);
    scene.ratingsBox->Show();
    Advance(0.6);
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Boxes/Box_Ratings/Panel/Rate"));
    // Pressing the button does not yet count as rated: a child stopped by the gate leaves the
    // prompt to come again later.
    EXPECT_FALSE(VD_Profile::AlreadyRated());
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    EXPECT_TRUE(VD_Profile::AlreadyRated());
    EXPECT_EQ(Opened(), std::vector<std::string>{Config_Links::GetStoreLink()});
    EXPECT_FALSE(scene.ratingsBox->IsShown());
}

TEST_F(ProfileBoxesTest, AnyTabOfTheMoreBoxJustClosesIt) {
    // The box is shown anew for each tab, as the tab before has closed it.
    for (const char* tab : {"Notes", "Friends", "LastEvents"}) {
        scene.moreProfileBox->Show();
        Advance(0.6);
        ASSERT_NO_FATAL_FAILURE(Press(std::string("Menu/Boxes/Box_MoreProfile/Panel/") + tab));
        EXPECT_FALSE(scene.moreProfileBox->IsShown()) << tab;
    }
}

// The share button without the Facebook layer: the gate, then a sign-in that ends as cancelled.
TEST_F(ProfileBoxesTest, ShareWithoutFacebookSaysSoAndWaitsForNothing) {
    FacebookSignIn::Reset(); // a build without the Facebook layer
    engine::LogCapture log;
    int cancelled = 0;
    VD_Events::onCancelledLogin.Add([&](bool) { ++cancelled; });
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Share"));
    ASSERT_TRUE(GateUp());
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(log.Contains("User cancelled login"));
    EXPECT_TRUE(ToastUp());
    EXPECT_EQ(ToastText(), Text("ID_FacebookUnavailable"));
    // No share stays pending, so a later sign-in cannot send one the user has long forgotten.
    EXPECT_FALSE(scene.mainMenu->bSharing);
}

TEST_F(ProfileBoxesTest, AShareWaitingForTheFacebookSignInIsSentOnceAfterIt) {
    // Captured by reference in isLoggedIn below, so the test can sign the user in later by
    // changing this variable.
    bool facebook = false;
    int logins = 0;
    std::vector<std::pair<std::string, std::string>> shares;
    FacebookSignIn::isLoggedIn = [&] { return facebook; };
    FacebookSignIn::login = [&] { ++logins; };
    FacebookSignIn::share = [&](const std::string& t, const std::string& d) {
        shares.emplace_back(t, d);
    };
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Share"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    // Not signed in, so the share asks for a login once, and bSharing holds the request until that
    // login is reported.
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(scene.mainMenu->bSharing);
    EXPECT_TRUE(shares.empty());

    // The state changes before the event is fired, so a handler that asks isLoggedIn is told true.
    facebook = true;
    VD_Events::onUserRegistered.Fire(true);
    EXPECT_EQ(shares, (std::vector<std::pair<std::string, std::string>>{{"ID_Songs", "ID_Info"}}));
    EXPECT_FALSE(scene.mainMenu->bSharing);
    // A second event finds bSharing already cleared and must not send the same share again.
    VD_Events::onUserRegistered.Fire(true);
    EXPECT_EQ(shares.size(), 1u);
}

TEST_F(ProfileBoxesTest, AnAuthorizeReplyRefreshesThePlayerPanel) {
    auto player = GlobalVariables::Player();
    player["name"] = "Ko Ko";
    GlobalVariables::SetPlayer(player);
    // Storing the player changes only the data; the panel takes the new name when this event
    // arrives.
    VD_Events::onUserAuthorised.Fire(true);
    EXPECT_EQ(scene.playerInfo->txtName->Text(), "Ko Ko");
}

} // namespace
