// The sign-on box at the start of the main scene, against the local platform server: the
// authorize request 0.1 s after the start, the first screen it opens for each kind of reply
// (signed in, first launch, no network, an expired or revoked token, a ban, another answer), the
// greeting, the reconnection box and the logout sequence.

#include "accounts/VD_User.h"
#include "client/VD_OfflineCacheManager.h"
#include "engine/core/Log.h"
#include "profile/PlayerProfile.h"
#include "tests/app/SignOnFixture.h"
#include "tests/support/OfflineClient.h"
#include "tests/support/StoredCatalog.h"

namespace {

using signon_test::SignOnFixture;

class SignOnTest : public SignOnFixture {
protected:
    // Counts of the user-authorised event by its value, from the moment of the call.
    struct Authorised {
        int yes = 0, no = 0;
    };
    void Listen(Authorised& a) {
        VD_Events::onUserAuthorised.Add([&a](bool v) { ++(v ? a.yes : a.no); });
    }
    void ExpectSignedOut() {
        EXPECT_EQ(Current(), scene.loginMenu.get());
        EXPECT_FALSE(VD_User::LoggedIn());
        EXPECT_EQ(VD_Profile::User(), "");
        EXPECT_EQ(VD_Profile::Player(), "");
        EXPECT_TRUE(GlobalVariables::Player().is_null());
    }
};

TEST_F(SignOnTest, FirstLaunchAuthorizesAfterATenthOfASecondThenOpensTheLoginScreen) {
    engine::LogCapture log;
    Build();
    Authorised heard;
    Listen(heard);

    runner->Step(); // the scene's first frame: the box starts
    runner->RunFor(0.08);
    EXPECT_FALSE(log.Contains("Authorizing account"));
    EXPECT_EQ(Current(), nullptr); // no screen before the answer
    runner->RunFor(0.05);
    ASSERT_TRUE(log.Contains("Authorizing account"));
    EXPECT_TRUE(Shown("Menu/Boxes/Box_BusyIndicator/Panel"));

    Advance(1);
    ExpectSignedOut();
    EXPECT_EQ(heard.no, 1);
    EXPECT_FALSE(scene.signOn->isAuthorised());
    EXPECT_FALSE(GreetingUp());
    EXPECT_FALSE(Shown("Menu/Boxes/Box_BusyIndicator/Panel"));
    EXPECT_FALSE(scene.messageBox->bActive);
}

// The greeting speaks the chosen language: in Myanmar its word comes from the tables.
TEST_F(SignOnTest, TheGreetingIsInTheChosenLanguage) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
    PlayerProfile::Language("Myanmar");
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    ASSERT_TRUE(scene.signOn->isAuthorised());
    ASSERT_EQ(scene.localisation->Language(), ELanguage::Myanmar);
    EXPECT_NE(Text("ID_Welcome"), "Welcome");
    EXPECT_EQ(scene.signOn->txtStatus->Text(), Text("ID_Welcome") + " Demo Child");
}

TEST_F(SignOnTest, TheDemoUserSignsInAndIsGreetedOnTheNextLaunch) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    testing_support::StoreConfigurationTime();
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
    EXPECT_EQ(Current(), scene.mainMenu.get());
    EXPECT_TRUE(VD_User::LoggedIn());
    EXPECT_EQ(SongListFetches(), 1u) << "one catalog refresh";
    EXPECT_EQ(ConfigurationFetches(), 0u) << "a refresh without force";

    int loaded = 0;
    Authorised heard;
    ASSERT_NO_FATAL_FAILURE(Relaunch([&] {
        Listen(heard);
        VD_Events::onConfigurationsLoaded.Add([&](bool v) { loaded += v; });
    }));
    EXPECT_EQ(heard.yes, 1);
    EXPECT_EQ(Current(), scene.mainMenu.get());
    EXPECT_TRUE(scene.signOn->isAuthorised());
    EXPECT_EQ(scene.signOn->txtStatus->Text(), "Welcome Demo Child");
    EXPECT_FLOAT_EQ(scene.signOn->curAlpha, 1);
    EXPECT_FLOAT_EQ(scene.mainMenu->panel->alpha, 1);

    // The greeting goes 3 s after it came (0.1 s after the start), and with it the word that
    // the configurations are in.
    Advance(1.8); // 2.9 s
    EXPECT_EQ(loaded, 0);
    EXPECT_FLOAT_EQ(scene.signOn->curAlpha, 1);
    Advance(1);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(GreetingUp());

    // A second confirmation leaves the main screen as it is.
    scene.signOn->StartSequence(scene.signOn->Authorize(0));
    Advance(0.1);
    EXPECT_EQ(heard.yes, 2);
    EXPECT_FLOAT_EQ(scene.mainMenu->panel->alpha, 1);
    EXPECT_EQ(Current(), scene.mainMenu.get());
}

// What waited offline for a connection goes once the server has confirmed the sign-in.
TEST_F(SignOnTest, AConfirmedSignInSyncsTheOfflineCaches) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
    PlayerProfile::NeedSync(true);
    releaseBuild = false; // the client's debug lines name the requests it sends
    engine::LogCapture log;
    // The scene's own manager: the main scene carries one.
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_FALSE(log.Contains("Could not locate an VD_OfflineCacheManager"));
    ASSERT_TRUE(scene.signOn->isAuthorised());
    EXPECT_TRUE(
        log.Contains("GET : http://127.0.0.1:" + std::to_string(port) + "/check_connection"));
}

TEST_F(SignOnTest, WithoutANetworkTheStoredSignInDecidesTheScreen) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password")); // the catalog in its local files
    const std::string user = VD_Profile::User();
    GoOffline();

    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_EQ(Current(), scene.mainMenu.get());
    EXPECT_EQ(VD_Profile::User(), user);
    EXPECT_FALSE(scene.signOn->isAuthorised());
    // One refresh, from the local files; one with force would try the configuration and say
    // that there is no connection.
    EXPECT_EQ(log.Count(testing_support::SongListReadLine()), 1u);
    Advance(0.6);
    EXPECT_FALSE(GreetingUp());
    EXPECT_FALSE(scene.messageBox->bActive);

    VD_Profile::Player("");
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_EQ(Current(), scene.loginMenu.get());
}

struct RefusedTokenCase {
    const char* name;
    bool expired, revokedElsewhere, banned;
};

class RefusedToken : public SignOnTest, public ::testing::WithParamInterface<RefusedTokenCase> {};

TEST_P(RefusedToken, SignsTheUserOutAndOpensTheLoginScreen) {
    const RefusedTokenCase& c = GetParam();
    releaseBuild = false; // the client's debug lines name the requests it sends
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
    ASSERT_TRUE(VD_User::LoggedIn());
    const std::string token = VD_Profile::AccessToken();
    if (c.expired) server->Store().AdvanceClock(server->Store().Options().tokenLifetimeSeconds);
    if (c.revokedElsewhere) server->Store().Users().RevokeToken(token);
    if (c.banned) server->Store().Players().SetBanned(VD_User::User().my_id, true);

    engine::LogCapture log;
    Authorised heard;
    ASSERT_NO_FATAL_FAILURE(Relaunch([&] { Listen(heard); }));
    ExpectSignedOut();
    EXPECT_EQ(heard.no, 1);
    EXPECT_EQ(heard.yes, 0);
    // The first launch's start: nothing asked for the user.
    EXPECT_FALSE(GreetingUp());
    EXPECT_FALSE(scene.messageBox->bActive);
    // Signed out on the server too; the token stays until the next sign-in replaces it.
    EXPECT_TRUE(log.Contains("POST : http://127.0.0.1:" + std::to_string(port) + "/user/logout"));
    EXPECT_EQ(VD_Profile::AccessToken(), token);
}

INSTANTIATE_TEST_SUITE_P(Replies, RefusedToken,
                         ::testing::Values(RefusedTokenCase{"Expired", true, false, false},
                                           RefusedTokenCase{"LoggedOutElsewhere", false, true,
                                                            false},
                                           RefusedTokenCase{"Banned", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every other answer is shown as the server put it, over the screen the stored sign-in decides.
class OtherAnswer : public SignOnTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OtherAnswer, ShowsTheServersWordsOverTheStoredSignInsScreen) {
    const bool signedIn = GetParam();
    if (signedIn) testing_support::OfflineClient::StoreSignIn();
    appKey = "not-this-application";
    ASSERT_NO_FATAL_FAILURE(Launch());
    Advance(0.6);
    ASSERT_TRUE(BoxUp());
    EXPECT_EQ(BoxTitle(), Text("ID_Warning"));
    EXPECT_EQ(BoxText(), "Unknown application: app_id, app_key or secret_code do not match");
    EXPECT_EQ(scene.messageBox->returnedCode, Box_SSOLogin::ServerErrorCode);
    EXPECT_FALSE(Shown(kBox + "Cancel"));
    EXPECT_EQ(Current(), signedIn ? static_cast<Menu*>(scene.mainMenu.get())
                                  : static_cast<Menu*>(scene.loginMenu.get()));
    EXPECT_EQ(VD_User::LoggedIn(), signedIn);
    EXPECT_FALSE(GreetingUp());

    ASSERT_NO_FATAL_FAILURE(Press(kBox + "OK"));
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_FALSE(scene.messageBox->bActive);
}

INSTANTIATE_TEST_SUITE_P(Replies, OtherAnswer, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SignedIn" : "SignedOut"; });

// The box's cancel answer (its back key; it has no cancel button) ends the app.
TEST_F(SignOnTest, TheBackKeyOnTheServersWordsQuitsTheApp) {
    appKey = "not-this-application";
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(BoxUp());
    Back();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(SignOnTest, TheReconnectionBoxAsksTheServerAgain) {
    const int serving = port;
    GoOffline();
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(Current(), scene.loginMenu.get());
    port = serving;
    Reconnect();

    engine::LogCapture log;
    scene.signOn->ShowReconnectionBox();
    Advance(0.6);
    ASSERT_TRUE(BoxUp());
    EXPECT_EQ(BoxTitle(), Text("ID_Warning"));
    EXPECT_EQ(BoxText(), Text("ID_NoInternetConnection"));
    ASSERT_NO_FATAL_FAILURE(Press(kBox + "Cancel"));
    EXPECT_FALSE(log.Contains("Authorizing account"));
    EXPECT_FALSE(engine::Application::quitRequested());

    Authorised heard;
    Listen(heard);
    scene.signOn->ShowReconnectionBox();
    Advance(0.6);
    ASSERT_NO_FATAL_FAILURE(Press(kBox + "OK"));
    EXPECT_EQ(log.Count("Authorizing account"), 1u);
    EXPECT_EQ(heard.no, 1); // answered this time: nobody is signed in
}

TEST_F(SignOnTest, AskedToSignInTheUserGetsTheLoginScreen) {
    testing_support::OfflineClient::StoreSignIn();
    GoOffline();
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_EQ(Current(), scene.mainMenu.get());
    scene.signOn->onMessageBoxOKClicked(Box_SSOLogin::LoginCode);
    Advance(1);
    EXPECT_EQ(Current(), scene.loginMenu.get());
    EXPECT_FALSE(scene.mainMenu->bActive);
}

TEST_F(SignOnTest, TheLogoutSequenceSignsTheUserOutOnTheServer) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
    engine::LogCapture log;
    Authorised heard;
    Listen(heard);
    scene.signOn->StartSequence(scene.signOn->SendAuthorisedEvent());
    Advance(0.05);
    EXPECT_EQ(VD_Profile::User(), "");
    EXPECT_EQ(VD_Profile::Player(), "");
    EXPECT_TRUE(log.Contains("Creating login menu"));
    EXPECT_EQ(heard.no, 1);
    Advance(1);
    EXPECT_FALSE(Shown("Menu/Boxes/Box_BusyIndicator/Panel"));

    // The server no longer takes the token.
    VD_Profile::User("{}");
    VD_Profile::Player("{}");
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    ExpectSignedOut();
}

TEST_F(SignOnTest, ALogoutThatCannotBeSentKeepsTheSignIn) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
    GoOffline();
    engine::LogCapture log;
    Authorised heard;
    Listen(heard);
    scene.signOn->StartSequence(scene.signOn->SendAuthorisedEvent());
    Advance(1.1);
    EXPECT_TRUE(VD_User::LoggedIn());
    EXPECT_TRUE(log.Contains("Creating login menu"));
    EXPECT_EQ(heard.no, 1);
}

} // namespace
