// The login, user-name sign-in and registration screens as a user meets them: their own
// checks, the server's refusals, a sign-in and a registration through the local platform server,
// the Facebook button, the ways back; and that no password, token or key reaches a log line or
// the device's storage on the way.

#include "accounts/Menu_Register.h"
#include "accounts/VD_Player.h"
#include "accounts/VD_User.h"
#include "catalog/CatalogLists.h"
#include "engine/core/Log.h"
#include "engine/web/SimulatedWebView.h"
#include "shell/state/FacebookSignIn.h"
#include "social/facebook/FacebookSdk.h"
#include "songs/screens/AudioContentItem.h"
#include "tests/app/SignOnFixture.h"
#include "tests/support/StoredCatalog.h"
#include "text/Quorin.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace {

using signon_test::SignOnFixture;

// Runs the real program against the local server, steering it by object paths and reading back the
// current menu, message box, toast, log and stored profile. LoginScreensTest launches it once in
// SetUp and adds the steps to reach and fill the registration form; the parameterised suites reuse
// these with a table of cases. NewAccountCatalogTest writes the server's content before that
// launch, and SecretsTest starts from SignOnFixture because its settings must precede the launch.
// Statics such as the catalog lists and the Facebook login hook outlive a test, so the tests that
// change them put them back.
class LoginScreensTest : public SignOnFixture {
protected:
    // A fatal assertion only returns from the function it stands in, so Launch is wrapped to stop
    // here as well. If SetUp fails this way, gtest skips the test body, so the tests can count on
    // starting at the login menu.
    void SetUp() override {
        SignOnFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_EQ(Current(), scene.loginMenu.get());
    }
    // Works only from the login menu, since it walks the user's own route: login, then the
    // user-name sign-in, then its create-account button. Going back from the form therefore leads
    // to the user-name sign-in and not to the login menu.
    void OpenRegistration() {
        ASSERT_NO_FATAL_FAILURE(Press(kLogin + "LoginWithOthers"));
        ASSERT_NO_FATAL_FAILURE(Press(kOthers + "CreateAccount"));
        ASSERT_EQ(Current(), scene.registerMenu.get());
    }
    // Filled by position in braces, so the order of the members matters: all are strings, and a
    // swap would compile unnoticed.
    struct Form {
        std::string name, username, email, password, confirmation;
    };
    // An empty member means "leave this field alone", not "clear it". The Myanmar test relies on
    // this to keep a name it typed earlier.
    void FillIn(const Form& f) {
        // Pairs the object name under Form/ with a pointer to the caller's string. The pointers
        // are used only inside this call, while the form is still alive.
        const std::pair<const char*, const std::string*> fields[] = {
            {"Name", &f.name},
            {"Username", &f.username},
            {"Email", &f.email},
            {"Password", &f.password},
            {"ConfirmPassword", &f.confirmation}};
        for (const auto& [field, text] : fields)
            if (!text->empty()) {
                ASSERT_NO_FATAL_FAILURE(Fill(kRegister + "Form/" + field, *text));
            }
    }
    // Read straight after a tap, this tells whether the screen went on to a request: ScreenCheck
    // expects false there, ServerRefusal true.
    bool BusyShown() { return Shown("Menu/Boxes/Box_BusyIndicator/Panel"); }
};

// The screens' own checks: the box they show, and nothing sent.
struct CheckCase {
    // Becomes the end of the gtest name, so it must be unique in its suite and hold only letters
    // and digits.
    const char* name;
    // Picks the route, the path prefix, the button to tap and the menu that must still be current
    // afterwards.
    bool registration;
    // Filled in the order given; a field not listed keeps its starting content, which is how a
    // case leaves something out.
    std::vector<std::pair<const char*, const char*>> fields; // field, text
    // An ID and not the words themselves: both sides of the comparison go through Text, so a
    // reworded string does not break the case.
    const char* titleID;
    const char* textID;
};

// LoginScreensTest is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScreenCheck : public LoginScreensTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ScreenCheck, TellsWhatIsMissingAndSendsNothing) {
    const CheckCase& c = GetParam();
    if (c.registration)
        ASSERT_NO_FATAL_FAILURE(OpenRegistration());
    else
        ASSERT_NO_FATAL_FAILURE(Press(kLogin + "LoginWithOthers"));
    const std::string screen = c.registration ? kRegister : kOthers;
    for (const auto& [field, text] : c.fields)
        ASSERT_NO_FATAL_FAILURE(Fill(screen + "Form/" + field, text));
    ASSERT_NO_FATAL_FAILURE(Tap(screen + (c.registration ? "Register" : "Login")));
    // Must come before the clock is moved on: a request begun by the tap would have its busy panel
    // up now, and it could be gone by the time the box is checked.
    EXPECT_FALSE(BusyShown());
    Advance(0.6);
    ASSERT_TRUE(BoxUp());
    EXPECT_EQ(BoxTitle(), Text(c.titleID));
    EXPECT_EQ(BoxText(), Text(c.textID));
    // The box only informs, so there is nothing to cancel.
    EXPECT_FALSE(Shown(kBox + "Cancel"));
    EXPECT_FALSE(VD_User::LoggedIn());
    // The two menus have different classes, and the conditional operator needs one common type,
    // hence the casts to Menu*.
    EXPECT_EQ(Current(), c.registration ? static_cast<Menu*>(scene.registerMenu.get())
                                        : static_cast<Menu*>(scene.loginWithOthersMenu.get()));
}

// Missing input gives ID_Warning, wrong input ID_Error. LoginEmpty lacks both fields yet expects
// the user-name text, which fixes that check as the first. The ID_Error cases fill all five fields
// and spoil just one thing, so no earlier check can answer for it: "Secret-1" against "secret-1",
// for example, differs only in case.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScreenCheck,
    ::testing::Values(CheckCase{"LoginEmpty", false, {}, "ID_Warning", "ID_UsernameValidation"},
                      CheckCase{"LoginPasswordOnly",
                                false,
                                {{"Password", "demo-password"}},
                                "ID_Warning",
                                "ID_UsernameValidation"},
                      CheckCase{"LoginNoPassword",
                                false,
                                {{"Username", "demo"}},
                                "ID_Warning",
                                "ID_PasswordValidation"},
                      CheckCase{"RegisterEmpty", true, {}, "ID_Warning", "ID_FieldValidatoion"},
                      CheckCase{"RegisterNoConfirmation",
                                true,
                                {{"Name", "Mya"},
                                 {"Username", "mya"},
                                 {"Email", "mya@example.com"},
                                 {"Password", "Secret-1"}},
                                "ID_Warning",
                                "ID_FieldValidatoion"},
                      CheckCase{"RegisterEmailEndingInADot",
                                true,
                                {{"Name", "Mya"},
                                 {"Username", "mya"},
                                 {"Email", "mya@example.com."},
                                 {"Password", "Secret-1"},
                                 {"ConfirmPassword", "Secret-1"}},
                                "ID_Error",
                                "ID_ValidateEmail"},
                      CheckCase{"RegisterEmailWithoutAt",
                                true,
                                {{"Name", "Mya"},
                                 {"Username", "mya"},
                                 {"Email", "mya.example.com"},
                                 {"Password", "Secret-1"},
                                 {"ConfirmPassword", "Secret-1"}},
                                "ID_Error",
                                "ID_ValidateEmail"},
                      CheckCase{"RegisterPasswordsDifferInCase",
                                true,
                                {{"Name", "Mya"},
                                 {"Username", "mya"},
                                 {"Email", "mya@example.com"},
                                 {"Password", "Secret-1"},
                                 {"ConfirmPassword", "secret-1"}},
                                "ID_Error",
                                "ID_ValidatePassword"}),
    [](const auto& info) { return std::string(info.param.name); });

// The server's refusals, shown in its own words.
struct RefusalCase {
    const char* name;
    bool registration;
    const char* username;
    // For a registration it also goes into the confirmation field, so the form's own comparison
    // passes and the server decides.
    const char* password;
    // The literal text of the reply, compared as it is and not looked up by an ID; it has to
    // change together with the server's wording.
    const char* message;
};

// A separate class from ScreenCheck because a suite has one parameter type.
class ServerRefusal : public LoginScreensTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ServerRefusal, ShowsTheServersMessageAndKeepsTheScreen) {
    const RefusalCase& c = GetParam();
    if (c.registration) {
        ASSERT_NO_FATAL_FAILURE(OpenRegistration());
        // The e-mail address is well formed and both passwords match, so the form lets the request
        // go. That holds for "abc" too: its length is refused by the server and not by the screen.
        ASSERT_NO_FATAL_FAILURE(
            FillIn({"Mya", c.username, "mya@example.com", c.password, c.password}));
        ASSERT_NO_FATAL_FAILURE(Tap(kRegister + "Register"));
    } else {
        ASSERT_NO_FATAL_FAILURE(Press(kLogin + "LoginWithOthers"));
        ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Username", c.username));
        ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Password", c.password));
        ASSERT_NO_FATAL_FAILURE(Tap(kOthers + "Login"));
    }
    // The counterpart of ScreenCheck: here the input passes the screen, so a request is under way
    // right after the tap.
    EXPECT_TRUE(BusyShown());
    Advance(0.6);
    ASSERT_TRUE(BoxUp());
    EXPECT_EQ(BoxTitle(), Text("ID_Warning"));
    EXPECT_EQ(BoxText(), c.message);
    // Told once: no toast repeats the box.
    EXPECT_FALSE(ToastUp());
    EXPECT_FALSE(VD_User::LoggedIn());
    // A refused attempt must leave no user in the profile, or a later start could take it for a
    // stored sign-in.
    EXPECT_EQ(VD_Profile::User(), "");
    EXPECT_EQ(Current(), c.registration ? static_cast<Menu*>(scene.registerMenu.get())
                                        : static_cast<Menu*>(scene.loginWithOthersMenu.get()));
}

// WrongPassword and UnknownUser expect the same sentence, so the reply does not give away whether
// a user name exists. UserNameTaken uses "demo", the account the sign-in tests log in with.
INSTANTIATE_TEST_SUITE_P(
    Replies, ServerRefusal,
    ::testing::Values(
        RefusalCase{"WrongPassword", false, "demo", "not-the-password",
                    "Invalid e-mail, user name or password"},
        RefusalCase{"UnknownUser", false, "nobody", "demo-password",
                    "Invalid e-mail, user name or password"},
        RefusalCase{"BannedAccount", false, "banned", "banned-password", "This account is banned"},
        RefusalCase{"UserNameTaken", true, "demo", "Secret-1", "This user name is already taken"},
        RefusalCase{"ShortPassword", true, "mya", "abc",
                    "The password needs at least 6 characters"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a network the toast says so in the chosen language; the transport's words go to the
// log only.
class OfflineSignIn : public LoginScreensTest, public ::testing::WithParamInterface<ELanguage> {};

TEST_P(OfflineSignIn, ShowsNoConnectionInTheChosenLanguage) {
    // Changed before anything is shown, so that the toast and the Text lookup below use the same
    // language.
    scene.localisation->ChangeLanguage(GetParam());
    GoOffline();
    ASSERT_NO_FATAL_FAILURE(Press(kLogin + "LoginWithOthers"));
    ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Username", "demo"));
    ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Password", "demo-password"));
    // Created just before the press, so the address found in it comes from this sign-in and not
    // from the launch.
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Press(kOthers + "Login"));
    EXPECT_TRUE(ToastUp());
    EXPECT_EQ(ToastText(), Text("ID_ConnectionError"));
    EXPECT_EQ(ToastText().find("127.0.0.1"), std::string::npos) << ToastText();
    // Together with the line above, this shows that the transport's message was diverted to the
    // log and not simply lost.
    EXPECT_TRUE(log.Contains("127.0.0.1"));
    // A lost connection is told by the toast alone; the message box is for the server's refusals.
    EXPECT_FALSE(scene.messageBox->bActive);
    EXPECT_EQ(Current(), scene.loginWithOthersMenu.get());
}

INSTANTIATE_TEST_SUITE_P(Languages, OfflineSignIn,
                         ::testing::Values(ELanguage::English, ELanguage::Myanmar),
                         [](const auto& info) {
                             // Every value but English is named "Myanmar" here, and gtest rejects
                             // duplicate names, so a third language needs a branch of its own.
                             return info.param == ELanguage::English ? "English" : "Myanmar";
                         });

TEST_F(LoginScreensTest, ReturnInThePasswordFieldSignsIn) {
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Press(kLogin + "LoginWithOthers"));
    // The user-name field also takes an e-mail address; the check on User().username below shows
    // that it led to the account "demo".
    ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Username", "demo@lorra.test"));
    ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Password", "demo-password"));
    // The key is held for exactly one frame, and no button is tapped, so only the field's handling
    // of Return can send the form.
    engine::Input::SetKey(engine::KeyCode::Return, true);
    runner->Step();
    engine::Input::SetKey(engine::KeyCode::Return, false);
    Advance(1);
    EXPECT_EQ(Current(), scene.mainMenu.get());
    EXPECT_EQ(VD_User::User().username, "demo");
    EXPECT_FALSE(BusyShown());
    // The login screen, left behind, leaves this sign-in to the screen that sent it.
    EXPECT_FALSE(log.Contains("User information loaded"));
}

TEST_F(LoginScreensTest, ANewAccountGoesOnToTheMainScreen) {
    // Stored before the registration, because the refresh that follows it is expected to fetch no
    // configuration.
    testing_support::StoreConfigurationTime();
    ASSERT_NO_FATAL_FAILURE(OpenRegistration());
    ASSERT_NO_FATAL_FAILURE(FillIn({"Mya", "mya", "mya@example.com", "Secret-1", "Secret-1"}));
    ASSERT_NO_FATAL_FAILURE(Press(kRegister + "Register"));
    EXPECT_EQ(Current(), scene.mainMenu.get());
    ASSERT_TRUE(VD_User::LoggedIn());
    const VD_User user = VD_User::User();
    EXPECT_EQ(user.email, "mya@example.com");
    EXPECT_EQ(user.username, "mya");
    // The new account must carry the ID of the player already on this device.
    EXPECT_EQ(user.player_id, VD_Player::ID());
    // What the form sends beside the fields: no age, today's date, "Male".
    const auto stored = nlohmann::json::parse(VD_Profile::User());
    EXPECT_EQ(stored["birthday"], Menu_Register::Today());
    // Checks the shape only: two, two and four digits between slashes. It does not settle which of
    // the first two is the day.
    EXPECT_TRUE(std::regex_match(Menu_Register::Today(), std::regex(R"(\d\d/\d\d/\d{4})")));
    EXPECT_EQ(stored["gender"], "Male");
    EXPECT_EQ(stored["age"], 0);
    // The catalog refresh of a sign-in, once and without force.
    EXPECT_EQ(SongListFetches(), 1u);
    EXPECT_EQ(ConfigurationFetches(), 0u);

    // Nothing is typed after this, so reaching the main screen proves that the registration was
    // stored. The greeting uses the name "Mya" and not the user name "mya".
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_EQ(Current(), scene.mainMenu.get());
    EXPECT_EQ(scene.signOn->txtStatus->Text(), "Welcome Mya");
}

// A new account finds the songs of the server's catalog at once, without starting the program
// again.
class NewAccountCatalogTest : public LoginScreensTest {
protected:
    // The lists are static and may hold another test's songs, so they are emptied first. The base
    // SetUp launches the program and has to come last, when the content is in place.
    void SetUp() override {
        CatalogLists::audioContents.clear();
        CatalogLists::audioGroups.clear();
        // nlohmann::json turns a braced list into an object when each element is a pair starting
        // with a string, and into an array otherwise. The extra braces around the single group and
        // the single song make them arrays of one; dropping a pair would change the shape of the
        // catalog.
        const nlohmann::json catalog = {
            {"catalog",
             {{"audio_group", {{{"id", kSongsGroup}, {"index", 0}, {"slug", "songs"}}}},
              {"audio_content",
               {{{"id", "a00000000000000000000001"},
                 {"index", 0},
                 {"audio_group_id", kSongsGroup},
                 {"title", "Sun Song"},
                 {"audios", {{"128kbps", "media:songs/sun.mp3"}}}}}}}}};
        // The folders follow the song's address: "media:songs/sun.mp3" in the catalog is
        // content/songs/sun.mp3 on disk.
        std::filesystem::create_directories(folder / "content" / "songs");
        std::filesystem::copy_file(signon_test::SourceDir() / "tests/devserver/fixtures/tone.mp3",
                                   folder / "content" / "songs" / "sun.mp3");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the launch below.
        std::ofstream(folder / "content" / "catalog.json") << catalog.dump();
        LoginScreensTest::SetUp();
    }
    // The reverse of SetUp: the fixture ends its run first, and only then are the lists emptied
    // for the next test in this process.
    void TearDown() override {
        LoginScreensTest::TearDown();
        CatalogLists::audioContents.clear();
        CatalogLists::audioGroups.clear();
    }
    // Used both as the group's id and as the song's audio_group_id; if the two differed, the song
    // would belong to no group of this catalog.
    static inline const char* kSongsGroup = "5cfe37850d9ec332716051d3";
};

TEST_F(NewAccountCatalogTest, ANewAccountsSongListHoldsTheCatalogsSongs) {
    ASSERT_NO_FATAL_FAILURE(OpenRegistration());
    ASSERT_NO_FATAL_FAILURE(FillIn({"Mya", "mya", "mya@example.com", "Secret-1", "Secret-1"}));
    ASSERT_NO_FATAL_FAILURE(Press(kRegister + "Register"));
    ASSERT_EQ(Current(), scene.mainMenu.get());
    // The main screen opens without waiting for the catalog, so the program is run on until the
    // songs arrive.
    ASSERT_TRUE(Until([] { return !CatalogLists::audioContents.empty(); }))
        << "no catalog after the registration";
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/MainMenu/Songs"));
    ASSERT_EQ(Current(), scene.songsListMenu.get());
    // Fatal, because the next line indexes the first item; exactly one is expected, as the catalog
    // holds one song.
    ASSERT_EQ(scene.songsListMenu->contentItems.size(), 1u);
    EXPECT_EQ(scene.songsListMenu->contentItems[0]->txtTitle->Text(), "Sun Song");
}

// A name typed in Myanmar: the field draws the display form the labels use, in the Myanmar font,
// its caret and Backspace step over whole letters with their marks, and the name shows shaped
// on the main screen after the registration.
TEST_F(LoginScreensTest, AMyanmarNameTypedIntoTheFormShowsShapedThereAndOnTheMainScreen) {
    // Five code points, each three bytes in UTF-8: 15 bytes, but only two syllables for the caret
    // and Backspace.
    const std::string maung = "\u1019\u1031\u102C\u1004\u103A"; // MA E AA, NGA asat
    // The expected text comes from the program's own shaping, so the test proves where shaping is
    // applied, not that its result is right.
    const auto shaped = [](const std::string& s) {
        return Sorvane::Quorin::processText(s, Sorvane::Quorin::TEXT_UNICODE, true, false);
    };
    ASSERT_NO_FATAL_FAILURE(OpenRegistration());
    // The Latin x at the end gives the first Backspace a plain letter to remove before the second
    // meets a letter with a mark.
    ASSERT_NO_FATAL_FAILURE(Fill(kRegister + "Form/Name", maung + "x"));
    auto* field = scene.registerMenu->inputName.get();
    ASSERT_TRUE(field);
    // The field keeps what was typed, its text component what is drawn. Both are checked, since
    // shaped text must not leak into the value that is sent.
    engine::ui::Text* drawn = field->textComponent.get();
    EXPECT_EQ(field->text(), maung + "x");
    EXPECT_EQ(drawn->text(), shaped(maung + "x"));
    EXPECT_EQ(drawn->font, art.fontMyanmar);
    // Backspace takes the x, then NGA with its asat; the caret stands after the first syllable.
    const auto key = [&](engine::KeyCode k) {
        engine::Input::SetKey(k, true);
        runner->Step();
        engine::Input::SetKey(k, false);
    };
    key(engine::KeyCode::Backspace);
    key(engine::KeyCode::Backspace);
    EXPECT_EQ(field->text(), "\u1019\u1031\u102C");
    EXPECT_EQ(drawn->text(), shaped("\u1019\u1031\u102C"));
    // Three code points are left, nine bytes in UTF-8, so the index counts characters and not
    // bytes.
    EXPECT_EQ(drawn->caretIndex, 3);
    key(engine::KeyCode::Left);
    // One press of Left crosses the whole syllable from 3 to 0; a caret moving by code points
    // would stand at 2.
    EXPECT_EQ(field->caretPosition(), 0);
    // The caret is at the front after Left; without End the letters would be inserted before MA
    // and the name would not match.
    key(engine::KeyCode::End);
    engine::Input::AddInputString("\u1004\u103A");
    runner->Step();
    EXPECT_EQ(field->text(), maung);

    // The empty name keeps the Myanmar one already in the form.
    ASSERT_NO_FATAL_FAILURE(FillIn({"", "maung", "maung@example.com", "Secret-1", "Secret-1"}));
    ASSERT_NO_FATAL_FAILURE(Press(kRegister + "Register"));
    ASSERT_EQ(Current(), scene.mainMenu.get());
    // Refreshed by hand, so the check does not depend on when the tile would update by itself.
    scene.playerInfo->UpdateProfile();
    std::string tile = scene.playerInfo->txtName->Text();
    // Removes the zero-width spaces, which are invisible places to break a line and are not in the
    // expected string. Each is three bytes in UTF-8, hence the 3; the loop ends when find has no
    // more.
    for (size_t at; (at = tile.find("\u200B")) != std::string::npos;) tile.erase(at, 3);
    EXPECT_EQ(tile, shaped(maung));
    EXPECT_EQ(scene.playerInfo->txtName->txtFont->font, art.fontMyanmar);
}

// Facebook out of reach: its dialog cannot load, which ends as a cancelled login.
TEST_F(LoginScreensTest, TheFacebookButtonEndsAsACancelledLogin) {
    engine::SimulatedWebView::Install();
    FacebookSdk::Reset();
    // SetUp has already launched with the usual settings, so the edited address takes effect only
    // through the Relaunch below.
    editSettings = [](ClientSettings& s) {
        // Port 1 on the own machine normally has no listener, so the dialog's page fails to load
        // without any outside network.
        s.facebookAppConfig.FB_DialogURL = "http://127.0.0.1:1/facebook/dialog";
    };
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    ASSERT_NO_FATAL_FAILURE(Press(kLogin + "FacebookLogin"));
    ASSERT_TRUE(Until([&] { return BoxUp(); }));
    engine::SimulatedWebView::Uninstall();
    FacebookSdk::Reset();
    EXPECT_EQ(BoxTitle(), Text("ID_Error"));
    EXPECT_EQ(BoxText(), Text("ID_ErrorFacebookLogin"));
    EXPECT_FALSE(Shown(kBox + "Cancel"));
    EXPECT_FALSE(BusyShown());
    EXPECT_EQ(Current(), scene.loginMenu.get());
}

// Facebook's own sign-in ends in the user-registered event: the login screen takes the user on.
TEST_F(LoginScreensTest, AFinishedFacebookSignInOpensTheMainScreen) {
    // Raises the event at once in place of a Facebook login, which leaves only the login screen's
    // own reaction to test.
    FacebookSignIn::login = [] { VD_Events::FireUserRegisteredEvent(true); };
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Press(kLogin + "FacebookLogin"));
    // The hook is static and would otherwise stay in force for later tests.
    FacebookSignIn::login = nullptr;
    // Here the login screen is the current one and must handle the event; in the Return test it
    // had been left and must keep quiet.
    EXPECT_TRUE(log.Contains("User information loaded"));
    EXPECT_EQ(Current(), scene.mainMenu.get());
    EXPECT_FALSE(BusyShown());
}

// The back key does the same on these screens (the back-key tests of every screen).
TEST_F(LoginScreensTest, EveryScreenLeadsBackByItsArrow) {
    // The first screen has no arrow: the key leaves it where it is.
    Back();
    // Checked before any other screen has been opened, so there is nothing to go back to.
    EXPECT_EQ(Current(), scene.loginMenu.get());
    ASSERT_NO_FATAL_FAILURE(Press(kLogin + "LoginWithOthers"));
    ASSERT_NO_FATAL_FAILURE(Press(kOthers + "CreateAccount"));
    ASSERT_NO_FATAL_FAILURE(Press(kRegister + "Back"));
    EXPECT_EQ(Current(), scene.loginWithOthersMenu.get());
    // Being current is not enough: the screen left behind must also be switched off, or it could
    // still draw and take taps.
    EXPECT_FALSE(scene.registerMenu->bActive);
    ASSERT_NO_FATAL_FAILURE(Press(kOthers + "Back"));
    EXPECT_EQ(Current(), scene.loginMenu.get());
    EXPECT_FALSE(Shown(kOthers + "Login"));
    EXPECT_FALSE(Shown(kRegister + "Register"));
}

TEST_F(LoginScreensTest, ATypedPasswordLeavesWithItsScreen) {
    ASSERT_NO_FATAL_FAILURE(Press(kLogin + "LoginWithOthers"));
    ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Username", "demo"));
    ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Password", "demo-password"));
    ASSERT_NO_FATAL_FAILURE(Press(kOthers + "CreateAccount"));
    // Name and passwords are filled so that the checks below can tell a field that is kept from
    // one that is cleared; user name and e-mail stay untouched.
    ASSERT_NO_FATAL_FAILURE(FillIn({"Mya", "", "", "Secret-1", "Secret-1"}));
    ASSERT_NO_FATAL_FAILURE(Press(kRegister + "Back"));
    EXPECT_EQ(scene.loginWithOthersMenu->inputUsername->text(), "demo");
    // Cleared on the way out through the create-account button, while the user name beside it
    // survives.
    EXPECT_EQ(scene.loginWithOthersMenu->inputPassword->text(), "");
    EXPECT_EQ(scene.registerMenu->inputName->text(), "Mya");
    EXPECT_EQ(scene.registerMenu->inputPassword->text(), "");
    EXPECT_EQ(scene.registerMenu->inputConfirmPassword->text(), "");
    // Shown as stars while typed.
    ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Password", "pw12"));
    // Read from the drawn text, one star for each of the four characters.
    EXPECT_EQ(scene.loginWithOthersMenu->inputPassword->textComponent->text(), "****");
}

// With the client's debug lines on: a registration, a logout and a sign-in, and then neither a
// log line nor the preference store holds a password, a token or a key.
class SecretsTest : public SignOnFixture {};

TEST_F(SecretsTest, NoSecretReachesTheLogOrTheDevice) {
    // Set before Launch so that the whole run, its start included, writes the client's debug
    // lines.
    releaseBuild = false;
    // The log level is shared by the whole process, so it is remembered here and put back after
    // the last request.
    const auto level = engine::Log::GetLevel();
    engine::Log::SetLevel(engine::LogLevel::Debug);
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Unlikely enough that finding it in a log line or in the store cannot be chance.
    const std::string newPassword = "Tiger-Lily-7731";
    ASSERT_NO_FATAL_FAILURE(Press(kLogin + "LoginWithOthers"));
    ASSERT_NO_FATAL_FAILURE(Press(kOthers + "CreateAccount"));
    for (const auto& [field, text] :
         std::vector<std::pair<std::string, std::string>>{{"Name", "Thida"},
                                                          {"Username", "thida"},
                                                          {"Email", "thida@example.com"},
                                                          {"Password", newPassword},
                                                          {"ConfirmPassword", newPassword}})
        ASSERT_NO_FATAL_FAILURE(Fill(kRegister + "Form/" + field, text));
    ASSERT_NO_FATAL_FAILURE(Press(kRegister + "Register"));
    ASSERT_EQ(Current(), scene.mainMenu.get());
    // Taken while the account is signed in; after the logout this token can no longer be read from
    // the profile.
    std::vector<std::string> tokens{VD_Profile::AccessToken()};

    // Runs the logout directly on the sign-on box and gives it 1.1 seconds. The login menu after
    // the Relaunch shows that the stored sign-in is gone.
    scene.signOn->StartSequence(scene.signOn->SendAuthorisedEvent());
    Advance(1.1);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    ASSERT_EQ(Current(), scene.loginMenu.get());
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
    ASSERT_EQ(Current(), scene.mainMenu.get());
    tokens.push_back(VD_Profile::AccessToken());
    ASSERT_NO_FATAL_FAILURE(Relaunch()); // an authorize with the new token
    ASSERT_TRUE(scene.signOn->isAuthorised());
    engine::Log::SetLevel(level);

    const VD_Config* config = VD_Config::instance();
    // A missing secret code becomes an empty string here, which the length check below turns into
    // a failure instead of a search that means nothing.
    std::vector<std::string> secrets = {newPassword,
                                        "demo-password",
                                        config->serverConfig.AppKey,
                                        VD_Config::SecretCode().value_or(""),
                                        config->campaignConfig.Key,
                                        config->campaignConfig.Secret,
                                        config->facebookAppConfig.FB_AppSecret};
    secrets.insert(secrets.end(), tokens.begin(), tokens.end());
    // The client's debug lines were on: each request was named.
    ASSERT_GE(log.Count("POST : "), 5u);
    for (const std::string& secret : secrets) {
        // An empty string is found in every line and a very short one by accident, so the search
        // is only meaningful from a certain length.
        ASSERT_GE(secret.size(), 8u);
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    // The store's file and its journal, as they lie on the device.
    Close();
    // SQLite's write-ahead log can hold rows that are not yet in the main file, so both are read.
    // If the journal is absent after closing, the read gives no bytes and the check passes.
    for (const std::string suffix : {"", "-wal"}) {
        std::ifstream in(prefs().string() + suffix, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Only the two passwords are looked for in the store; tokens and keys are searched for in
        // the log lines alone.
        for (const std::string& password : {newPassword, std::string("demo-password")})
            EXPECT_EQ(bytes.find(password), std::string::npos) << suffix;
    }
}

} // namespace
