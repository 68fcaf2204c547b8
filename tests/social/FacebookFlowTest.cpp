// Facebook sign-in, sharing and inviting in the main scene, against the local server and its
// Facebook stand-in, with the simulated web view standing in for the dialog window.
#include "accounts/VD_User.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/VD_Redaction.h"
#include "client/VD_Utility.h"
#include "engine/core/Time.h"
#include "engine/web/SimulatedWebView.h"
#include "profile/PlayerProfile.h"
#include "social/facebook/FacebookManager.h"
#include "social/facebook/FacebookSdk.h"
#include "social/facebook/Vondrel.h"
#include "social/promotion/VD_AdsEvents.h"
#include "tests/app/SignOnFixture.h"

namespace social_test {
namespace {

using signon_test::SignOnFixture;
using Json = nlohmann::ordered_json;

// Ids of the people behind the dialog's "Continue as" buttons: kAye is checked for Aye Aye Mon and
// kZaw for Ko Zaw. kZaw and kHla, in this order, also make up the friends list expected for kAye.
constexpr const char* kAye = "100000000000101";
constexpr const char* kZaw = "100000000000102";
constexpr const char* kHla = "100000000000103";

class FacebookFlowTest : public SignOnFixture {
protected:
    void SetUp() override {
        SignOnFixture::SetUp();
        // The grown-ups' gate in front of a share has tests of its own.
        PlayerProfile::ParentalGateOff(true);
        engine::SimulatedWebView::Install();
        releaseBuild = false; // the development lines too, to show they carry no token
        // The lambda reads port when it is called, not when it is stored here. It points the
        // Graph, the dialog, the redirect and the landing page at the local server.
        editSettings = [this](ClientSettings& s) {
            const std::string base = "http://127.0.0.1:" + std::to_string(port);
            s.facebookAppConfig.FB_GraphURL = base + "/facebook/graph";
            s.facebookAppConfig.FB_DialogURL = base + "/facebook/dialog";
            s.facebookAppConfig.FB_RedirectURL = base + "/facebook/connect/login_success";
            s.facebookAppConfig.FB_LandingPage = base + "/landing";
        };
    }
    // Undoes process-wide state before the base fixture goes: the Facebook session, the simulated
    // web view and the time scale, which is 0 while a dialog covers the app. A test that stops
    // with a dialog open could otherwise hand a stopped clock to the next one.
    void TearDown() override {
        FacebookSdk::Reset();
        engine::SimulatedWebView::Uninstall();
        engine::Time::SetTimeScale(1);
        SignOnFixture::TearDown();
    }

    // The dialog page once it has loaded.
    engine::SimulatedWebView* Dialog() {
        engine::SimulatedWebView* view = nullptr;
        EXPECT_TRUE(Until([&] {
            view = engine::SimulatedWebView::Current();
            return view && !view->loading() && !view->forms().empty();
        })) << "no Facebook dialog: "
            << (view ? view->url() + " " + view->html() : "none");
        return view;
    }
    // The user presses a button of the dialog, then the app takes the answer.
    void Choose(const std::string& button) {
        engine::SimulatedWebView* view = Dialog();
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->Submit(button)) << button << " is not on " << view->title();
        // The dialog closes, or gives way to the next one (a share after its sign-in).
        ASSERT_TRUE(Until([view] {
            return FacebookSdk::DialogObject() == nullptr ||
                   engine::SimulatedWebView::Current() != view;
        }));
        Advance(0.5);
    }
    void SignInAs(const std::string& button) {
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(Press(kLogin + "FacebookLogin"));
        ASSERT_NO_FATAL_FAILURE(Choose(button));
        ASSERT_TRUE(Until([&] { return Current() == scene.mainMenu.get(); }));
        ASSERT_NO_FATAL_FAILURE(AwaitCatalogRefresh());
        WaitForServerConfiguration();
    }
    // The rewards need the configuration that the sign-in's refresh fetches.
    void WaitForServerConfiguration() {
        // A worker parses the reply: its result comes back at a frame of its own time.
        ASSERT_TRUE(Until(
            [] { return MyConfigurationsManager::instance()->BonusFacebookShare() == 50000; }));
    }
    static Json StoredUser() { return Json::parse(VD_Profile::User(), nullptr, false); }
    Json ServerPlayer() {
        return server->Store().Players().OfUser(StoredUser()["_id"]["$oid"].get<std::string>());
    }
    void CloseBox() {
        ASSERT_TRUE(Until([&] { return BoxUp(); }));
        ASSERT_NO_FATAL_FAILURE(Press(kBox + "OK"));
    }
    static FacebookManager& Manager() { return *FacebookManager::instance(); }
    // The share count of the player the app keeps, which decides whether a share is rewarded.
    static int32_t KeptShareCount() {
        const auto& player = GlobalVariables::Player();
        return player.is_object()
                   ? VD_Utility::ParseInt(VD_Utility::ParseHashtable(player, "custom_data"),
                                          "share_count")
                   : -1;
    }
    // A share once the first has been rewarded: it says so and earns nothing.
    void SharePastTheLimit() {
        ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/MainMenu/Share"));
        ASSERT_NO_FATAL_FAILURE(Choose("Post"));
        ASSERT_TRUE(Until([&] { return BoxUp(); }));
        EXPECT_EQ(BoxText(), Text("ID_ShareLimitReached"));
        ASSERT_NO_FATAL_FAILURE(CloseBox());
    }
};

TEST_F(FacebookFlowTest, TheChosenPersonSignsInWithTheirProfileAndFriendLists) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    EXPECT_TRUE(VD_User::LoggedIn());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    const Json user = StoredUser();
    EXPECT_EQ(user["fb_id"], kAye);
    EXPECT_EQ(user["email"], "aye.mon@facebook.test");
    const Json profile = user["fb_profile"];
    std::vector<std::string> names;
    for (const auto& [name, value] : profile.items()) names.push_back(name);
    // ordered_json keeps members as they were inserted, so this pins their order as well as their
    // names.
    EXPECT_EQ(names,
              (std::vector<std::string>{"id", "name", "email", "birthday", "gender", "age_range",
                                        "minAgeRange", "location", "cover", "age"}));
    EXPECT_EQ(profile["birthday"], "06/02/1990");
    EXPECT_EQ(profile["minAgeRange"], 21);
    EXPECT_EQ(profile["location"]["name"], "Yangon, Myanmar");
    // Worked out from the current date, as a fixed number would go stale.
    EXPECT_EQ(profile["age"],
              Vondrel::Vondrel::AgeFromBirthday("06/02/1990", std::chrono::system_clock::now()));
    // Both lists carry a comma after the last id, so splitting them on commas leaves an empty last
    // piece.
    EXPECT_EQ(VD_Profile::FriendIDs(), std::string(kZaw) + "," + kHla + ",");
    EXPECT_EQ(VD_Profile::InvitableFriendIDs(), "100000000000201,100000000000202,100000000000203,");
}

TEST_F(FacebookFlowTest, AProfileWithoutEmailSignsInWithTheSubstituteAddress) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Ko Zaw"));
    // The substitute goes into the user's own email, while the profile's email stays empty, so the
    // two fields can differ.
    EXPECT_EQ(StoredUser()["email"], std::string(kZaw) + "@facebook.com");
    EXPECT_EQ(StoredUser()["fb_profile"]["email"], "");
}

TEST_F(FacebookFlowTest, AProfileWithoutBirthdayHasAgeZero) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Daw Hla"));
    EXPECT_EQ(StoredUser()["fb_profile"]["birthday"], "");
    EXPECT_EQ(StoredUser()["fb_profile"]["age"], 0);
    EXPECT_EQ(StoredUser()["fb_profile"]["cover"], Json::object());
}

TEST_F(FacebookFlowTest, CancellingTheDialogShowsTheLoginError) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Press(kLogin + "FacebookLogin"));
    ASSERT_NO_FATAL_FAILURE(Choose("Cancel"));
    ASSERT_TRUE(Until([&] { return BoxUp(); }));
    EXPECT_EQ(BoxText(), Text("ID_ErrorFacebookLogin"));
    EXPECT_EQ(Current(), scene.loginMenu.get());
    EXPECT_FALSE(FacebookSdk::IsLoggedIn());
    EXPECT_FALSE(VD_User::LoggedIn());
}

// The platform's sign-in with the Facebook profile fails: refused with an error status, or the
// connection cut. Either way the family is told so in their language, and stays signed out.
struct RefusedSignInCase {
    const char* name;
    devserver::FaultMode fault;
    const char* toast;
    friend void PrintTo(const RefusedSignInCase& c, std::ostream* os) { *os << c.name; }
};

class FacebookRefusedSignIn : public FacebookFlowTest,
                              public ::testing::WithParamInterface<RefusedSignInCase> {};

TEST_P(FacebookRefusedSignIn, ShowsWhyInTheLanguageAndStaysOnTheLoginScreen) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    devserver::FaultOptions fault;
    fault.mode = GetParam().fault;
    fault.pathPrefix = "/user/social_authenticate";
    server->Faults().Configure(fault);
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Press(kLogin + "FacebookLogin"));
    ASSERT_NO_FATAL_FAILURE(Choose("Continue as Aye Aye Mon"));
    ASSERT_TRUE(Until([&] { return ToastUp(); }));
    EXPECT_EQ(ToastText(), Text(GetParam().toast));
    EXPECT_TRUE(log.Contains("Facebook sign-in failed"));
    EXPECT_EQ(Current(), scene.loginMenu.get());
    EXPECT_FALSE(VD_User::LoggedIn());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FacebookRefusedSignIn,
    ::testing::Values(RefusedSignInCase{"ServerError", devserver::FaultMode::ServerError,
                                        "ID_ErrorFacebookLogin"},
                      RefusedSignInCase{"ConnectionCut", devserver::FaultMode::Drop,
                                        "ID_ConnectionError"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacebookFlowTest, AnotherPersonsFacebookIdIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // A token issued to Ko Zaw, while the request below claims Aye's id. The server has to compare
    // the two and answer 401 instead of going by the id it is sent.
    const std::string zaw =
        server->Facebook().IssueToken(kZaw, server->Options().settings.facebookAppId, {"email"});
    // 0 stands for no answer yet. The callback writes here by reference, so the test waits for the
    // reply before the variable goes out of scope.
    int code = 0;
    VD_User::AuthenticateWithFacebook("aye@example.com", 30, kAye, R"({"id":"x"})", zaw,
                                      [&](const engine::HttpResult& r) {
                                          VD_Resource::LoadJData(r.text(), code);
                                          return 0;
                                      });
    ASSERT_TRUE(Until([&] { return code != 0; }));
    EXPECT_EQ(code, 401);
    EXPECT_FALSE(VD_User::LoggedIn());
}

TEST_F(FacebookFlowTest, TheFirstShareIsRewardedOnceAndEveryShareCounted) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    const int64_t credits = ServerPlayer()["credits"].get<int64_t>();
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/MainMenu/Share"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f); // the dialog covers the app
    ASSERT_NO_FATAL_FAILURE(Choose("Post"));
    ASSERT_TRUE(Until([&] { return BoxUp(); }));
    EXPECT_EQ(BoxTitle(), Text("ID_Congratulations"));
    EXPECT_EQ(BoxText(), FacebookManager::FormatText(Text("ID_Reward_ShareFacebook"), {"50000"}));
    ASSERT_NO_FATAL_FAILURE(CloseBox());
    EXPECT_EQ(ServerPlayer()["credits"].get<int64_t>(), credits + 50000);
    EXPECT_EQ(ServerPlayer()["custom_data"]["share_count"], 1);
    EXPECT_EQ(VD_Profile::ShareCount(), 1);
    auto shares = server->Facebook().Shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].userId, kAye);
    EXPECT_EQ(shares[0].href, "http://127.0.0.1:" + std::to_string(port) + "/landing");
    EXPECT_EQ(shares[0].title, scene.localisation->GetText("ID_Songs", ELanguage::Myanmar_Zawgyi));
    // The limit is read from the player record the counter's reply brings back.
    ASSERT_TRUE(Until([] { return KeptShareCount() == 1; }));

    ASSERT_NO_FATAL_FAILURE(SharePastTheLimit());
    EXPECT_EQ(ServerPlayer()["credits"].get<int64_t>(), credits + 50000);
    EXPECT_EQ(ServerPlayer()["custom_data"]["share_count"], 2);
    EXPECT_EQ(VD_Profile::ShareCount(), 2);
}

// The reward and the share counter are two player updates, and the one answered last is the
// player kept. Here the reward's reply is slow, as on a poor line: the player kept must still
// count the share, or the next share would be rewarded again.
TEST_F(FacebookFlowTest, ASlowRewardReplyDoesNotUndoTheShareCount) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    const int64_t credits = ServerPlayer()["credits"].get<int64_t>();
    devserver::FaultOptions slow;
    slow.mode = devserver::FaultMode::Slow;
    slow.pathPrefix = "/v2/player/credits";
    slow.slowChunkDelayMs = 20;
    server->Faults().Configure(slow);
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/MainMenu/Share"));
    ASSERT_NO_FATAL_FAILURE(Choose("Post"));
    ASSERT_TRUE(Until([&] { return BoxUp(); }));
    server->Faults().Configure({});
    EXPECT_EQ(BoxTitle(), Text("ID_Congratulations"));
    ASSERT_NO_FATAL_FAILURE(CloseBox());
    ASSERT_TRUE(Until([&] { return ServerPlayer()["custom_data"]["share_count"] == 1; }));
    ASSERT_TRUE(Until([] { return KeptShareCount() == 1; }))
        << "the player kept: " << GlobalVariables::Player().dump();

    ASSERT_NO_FATAL_FAILURE(SharePastTheLimit());
    EXPECT_EQ(ServerPlayer()["credits"].get<int64_t>(), credits + 50000);
}

// A share reward refused with a reply that is no JSON (a proxy's page): a short text in the
// user's language under "Error", never an empty box; the page goes to the log.
TEST_F(FacebookFlowTest, ARewardRefusedWithAPageShowsAShortTextNotAnEmptyBox) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    devserver::FaultOptions fault;
    fault.mode = devserver::FaultMode::Garbage;
    fault.pathPrefix = "/v2/player/credits";
    server->Faults().Configure(fault);
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/MainMenu/Share"));
    ASSERT_NO_FATAL_FAILURE(Choose("Post"));
    ASSERT_TRUE(Until([&] { return BoxUp(); }));
    server->Faults().Configure({});
    EXPECT_EQ(BoxTitle(), Text("ID_Error"));
    EXPECT_EQ(BoxText(), Text("ID_SomethingWentWrong"));
    EXPECT_TRUE(log.Contains("502 Bad Gateway"));
}

TEST_F(FacebookFlowTest, ACancelledShareEarnsNothingButCountsTheDialog) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    const int64_t credits = ServerPlayer()["credits"].get<int64_t>();
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/MainMenu/Share"));
    ASSERT_NO_FATAL_FAILURE(Choose("Cancel"));
    Advance(1);
    EXPECT_FALSE(BoxUp());
    EXPECT_EQ(ServerPlayer()["credits"].get<int64_t>(), credits);
    // The two counters part here: the app's own ShareCount includes the cancelled dialog, while
    // the server's share_count has not been written and is absent, not 0.
    EXPECT_FALSE(ServerPlayer()["custom_data"].contains("share_count"));
    EXPECT_EQ(VD_Profile::ShareCount(), 1);
    EXPECT_TRUE(server->Facebook().Shares().empty());
}

TEST_F(FacebookFlowTest, InvitesAreRewardedTwiceWithinTheClampThenOnlyCounted) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    const int64_t credits = ServerPlayer()["credits"].get<int64_t>();
    // Three friends at 1000 credits each: the lower clamp.
    for (int i = 1; i <= 2; ++i) {
        Manager().InviteFriends("ID_Marlo", "ID_SharingMessage");
        ASSERT_NO_FATAL_FAILURE(Choose("Send"));
        ASSERT_TRUE(Until([&] { return BoxUp(); }));
        EXPECT_EQ(BoxText(),
                  FacebookManager::FormatText(Text("ID_Reward_FriendsInvited"), {"3", "5000"}));
        ASSERT_NO_FATAL_FAILURE(CloseBox());
        EXPECT_EQ(Manager().numFriends, 3);
        EXPECT_EQ(ServerPlayer()["credits"].get<int64_t>(), credits + 5000 * i);
        EXPECT_EQ(ServerPlayer()["custom_data"]["invite_count"], i);
    }
    Manager().InviteFriends("ID_Marlo", "ID_SharingMessage");
    ASSERT_NO_FATAL_FAILURE(Choose("Send"));
    ASSERT_TRUE(Until([&] { return ToastUp(); }));
    EXPECT_EQ(ToastText(), Text("ID_InviteLimitReached"));
    ASSERT_TRUE(Until([&] { return ServerPlayer()["custom_data"]["invite_count"] == 3; }));
    EXPECT_EQ(ServerPlayer()["credits"].get<int64_t>(), credits + 10000);
    EXPECT_EQ(VD_Profile::InviteCount(), 3);
    auto requests = server->Facebook().Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].filters, "app_non_users");
    EXPECT_EQ(requests[0].message, Text("ID_SharingMessage"));
}

TEST_F(FacebookFlowTest, ShareWhileSignedOutOfFacebookSignsInFirstThenShares) {
    // A platform sign-in without Facebook: the share asks for the Facebook sign-in first.
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(SignIn("demo@lorra.test", "demo-password"));
    ASSERT_TRUE(Until([&] { return Current() == scene.mainMenu.get(); }));
    ASSERT_NO_FATAL_FAILURE(WaitForServerConfiguration());
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/MainMenu/Share"));
    EXPECT_TRUE(scene.mainMenu->bSharing);
    ASSERT_NO_FATAL_FAILURE(Choose("Continue as Aye Aye Mon"));
    // The sign-in's user-registered event runs the share.
    ASSERT_NO_FATAL_FAILURE(Choose("Post"));
    EXPECT_FALSE(scene.mainMenu->bSharing);
    EXPECT_EQ(server->Facebook().Shares().size(), 1u);
}

TEST_F(FacebookFlowTest, ThePublishPermissionIsAskedOnceAndAnnounced) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    EXPECT_FALSE(Vondrel::Vondrel::bHasPublishPermission());
    int announced = 0;
    VD_Events::onUserPublishedPermission.Add([&](bool value) { announced += value ? 1 : 0; });
    Vondrel::Vondrel::LoginWithFacebookPublishAction();
    ASSERT_NO_FATAL_FAILURE(Choose("Continue as Aye Aye Mon"));
    EXPECT_TRUE(Vondrel::Vondrel::bHasPublishPermission());
    // The new token has to keep what the first sign-in was granted as well as the publish
    // permission.
    EXPECT_TRUE(FacebookSdk::CurrentAccessToken()->HasPermission("email"));
    EXPECT_EQ(announced, 1);
    // Capturing from here on ties the message to the second request, which ends without a dialog.
    engine::LogCapture log;
    Vondrel::Vondrel::LoginWithFacebookPublishAction();
    EXPECT_TRUE(log.Contains("Already have publish actions"));
    EXPECT_EQ(FacebookSdk::DialogObject(), nullptr);
}

TEST_F(FacebookFlowTest, AScoreShareCreditsTheInviteBonusUnderTheStoreId) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    const int64_t credits = ServerPlayer()["credits"].get<int64_t>();
    Manager().ShareScoresOnFacebook(1234);
    ASSERT_NO_FATAL_FAILURE(Choose("Post"));
    EXPECT_TRUE(Until([&] { return ServerPlayer()["credits"].get<int64_t>() == credits + 1000; }))
        << ServerPlayer()["credits"];
    auto shares = server->Facebook().Shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].title, Text("ID_NewHighscore"));
    EXPECT_NE(shares[0].description.find("1234"), std::string::npos);
}

TEST_F(FacebookFlowTest, ARewardedVideoCreditsTenThousand) {
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    const int64_t credits = ServerPlayer()["credits"].get<int64_t>();
    VD_AdsEvents::FireCoinsRewardedEvent(true);
    ASSERT_TRUE(Until([&] { return BoxUp(); }));
    EXPECT_EQ(BoxTitle(), Text("ID_Successful"));
    EXPECT_EQ(BoxText(), FacebookManager::FormatText(Text("ID_Reward_Video"), {"10000"}));
    EXPECT_TRUE(Until([&] { return ServerPlayer()["credits"].get<int64_t>() == credits + 10000; }))
        << ServerPlayer()["credits"];
}

TEST_F(FacebookFlowTest, NoFacebookTokenReachesALogLine) {
    // Started before the launch so that the whole sign-in is captured, including the moment the
    // token arrives.
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(SignInAs("Continue as Aye Aye Mon"));
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/MainMenu/Share"));
    ASSERT_NO_FATAL_FAILURE(Choose("Post"));
    ASSERT_TRUE(Until([&] { return BoxUp(); }));
    const FacebookAccessToken* token = FacebookSdk::CurrentAccessToken();
    ASSERT_TRUE(token);
    // These two lines show that the capture holds the friends-list logging. Without them the loop
    // below could pass on an empty log.
    EXPECT_TRUE(log.Contains("Friends list retrieved"));
    EXPECT_TRUE(log.Contains("New Friend list added : Ko Zaw"));
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(token->tokenString), std::string::npos) << line;
    // A line that would carry it has it taken out.
    EXPECT_EQ(VD_Redaction::Redact("GET /me/friends?access_token=" + token->tokenString)
                  .find(token->tokenString),
              std::string::npos);
    EXPECT_EQ(VD_Redaction::Redact("token " + token->tokenString).find(token->tokenString),
              std::string::npos);
}

// The age rule over birthdays as the Graph gives them, at a fixed now.
struct AgeCase {
    const char* name;
    const char* birthday;
    int age;
};

// GoogleTest finds this overload by argument type and prints the case's name on a failure instead
// of the struct's raw bytes.
void PrintTo(const AgeCase& c, std::ostream* os) {
    *os << c.name;
}

class AgeRuleTest : public ::testing::TestWithParam<AgeCase> {};

// The age is the elapsed days divided by 365, rounded up, with no allowance for leap days. From
// 06/02/1990 to the fixed now is 13355.5 days, or 36.6 times 365, which gives 37.
TEST_P(AgeRuleTest, DaysOver365RoundedUp) {
    using namespace std::chrono;
    // 2026-12-25 12:00 UTC.
    const auto now = sys_days(year{2026} / December / 25) + hours(12);
    EXPECT_EQ(Vondrel::Vondrel::AgeFromBirthday(GetParam().birthday, now), GetParam().age);
}

// Noon makes the half days matter: 365.5 days since 12/25/2025 give 2 and 730.5 since 12/25/2024
// give 3, where whole days would give 1 and 2. Dates that do not exist or lack a part give 0. The
// case names become part of the test names, so they must be unique and hold just letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Birthdays, AgeRuleTest,
    ::testing::Values(AgeCase{"AlittleMoreThan730DaysAgo", "12/25/2024", 3},
                      AgeCase{"HalfADayAfterBirth", "12/25/2026", 1},
                      AgeCase{"ExactlyAYearAndHalfADay", "12/25/2025", 2},
                      AgeCase{"GraphFormat", "06/02/1990", 37},
                      AgeCase{"IsoDate", "1990-06-02", 37}, AgeCase{"Missing", "", 0},
                      AgeCase{"MonthOutOfRange", "13/01/2019", 0},
                      AgeCase{"NoSuchDay", "02/30/2019", 0}, AgeCase{"YearOnly", "1990", 0},
                      AgeCase{"MonthAndDayOnly", "06/02", 0}, AgeCase{"Words", "last spring", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FacebookProfileTest, MissingMembersReadAsEmptyAndTheEmailFallsBackToTheId) {
    const auto profile = Vondrel::Vondrel::BuildProfile(Json{{"id", "42"}, {"name", "Mya"}}, 0);
    EXPECT_EQ(profile.dump(),
              R"({"id":"42","name":"Mya","email":"","birthday":"","gender":"","age_range":{},)"
              R"("minAgeRange":0,"location":{},"cover":{},"age":0})");
    const std::string domain = FacebookAppConfig{}.FB_SubstituteMailDomain;
    EXPECT_EQ(Vondrel::Vondrel::SignInEmail("", "42", domain), "42@facebook.com");
    EXPECT_EQ(Vondrel::Vondrel::SignInEmail("m@x.mm", "42", domain), "m@x.mm");
}

// Friends times the rate, held between 5000 and 100000: 7 x 1000 passes unchanged, 200 x 1000 =
// 200000 is cut to 100000, and even 0 friends give 5000.
TEST(FacebookProfileTest, InviteRewardsAreClamped) {
    EXPECT_EQ(FacebookManager::InviteReward(1000, 3), 5000);
    EXPECT_EQ(FacebookManager::InviteReward(1000, 7), 7000);
    EXPECT_EQ(FacebookManager::InviteReward(1000, 200), 100000);
    EXPECT_EQ(FacebookManager::InviteReward(1000, 0), 5000);
}

TEST(FacebookSdkTest, DialogAnswersAreDecoded) {
    // Keys are decoded as well as values, so to%5B0%5D reads to[0], and + becomes a space. The
    // #_=_ fragment is cut off, or the last value would end in it.
    auto pairs = FacebookSdk::ParsePairs("request=7&to%5B0%5D=a&to%5B1%5D=b%2Cc&m=x+y#_=_");
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"to[0]", "a"}));
    EXPECT_EQ(pairs[2].second, "b,c");
    EXPECT_EQ(pairs[3].second, "x y");
    // A space is written as %20, not +, and ä is escaped as its two UTF-8 bytes, C3 and A4.
    EXPECT_EQ(FacebookSdk::Encode("a b/ä"), "a%20b%2F%C3%A4");
}

} // namespace
} // namespace social_test
