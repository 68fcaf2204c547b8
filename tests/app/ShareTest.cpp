// Share links and the rewards that need no Facebook layer, against the local platform server:
// the share records and the platform's link page, the free-credits box's share through the
// device's share sheet (on "Android") or the clipboard (on the desktop), which earns nothing,
// and the reward of a completed share, which the server credits once however often it is asked.

#include "catalog/Config_Links.h"
#include "client/VD_Connector.h"
#include "engine/core/Log.h"
#include "social/Box_EarnFreeCoins.h"
#include "social/ShareRewards.h"
#include "social/VD_Applink.h"
#include "social/VD_FacebookShare.h"
#include "tests/app/BoxesFixture.h"
#include "tests/support/InTestServer.h"
#include "tests/support/SimulatedAndroidBridge.h"
#include "tests/support/SimulatedAndroidPlugin.h"

#include <httplib.h>

#include <optional>

namespace {

// Prefix of the free-credits box's panel; a test appends a button's name, as in kEarn +
// "InviteFriends", to get the path it presses.
const std::string kEarn = "Menu/Boxes/Box_EarnFreeCoins/Panel/";

// Ties each test to the signed-in user. Credits and the share counter are read from the server's
// own store, so the checks measure what the server holds and not what the client displays.
class ShareTest : public boxes_test::BoxesFixture {
protected:
    void SetUp() override {
        BoxesFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        userId = VD_User::User().ID();
        ASSERT_FALSE(userId.empty());
        // Taken before the test acts; the tests compare against it, so they need no fixed opening
        // balance.
        startCredits = Credits();
    }
    int64_t Credits() { return server->Store().Players().OfUser(userId).value("credits", 0); }
    // Both levels may be missing: a player without custom_data, or with one that has no
    // share_count, counts as 0 shares.
    int64_t ServerShareCount() {
        const auto player = server->Store().Players().OfUser(userId);
        return player.contains("custom_data") ? player["custom_data"].value("share_count", 0) : 0;
    }
    // Gets to the box the way a user does, through the profile. The assertions leave only this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void OpenFreeCoins() {
        ASSERT_NO_FATAL_FAILURE(Press(boxes_test::kMain + "Profile"));
        ASSERT_NO_FATAL_FAILURE(Press(boxes_test::kProfile + "FreeCoins"));
        ASSERT_TRUE(scene.earnFreeCoinsBox->IsShown());
    }
    // The id is both the catalogue key and the record's _id.$oid. The other fields are fixed, and
    // the record test compares them word for word.
    void PutShare(const std::string& id, const std::string& title) {
        server->Store().Catalog().Put("facebook_share", id, 0, "",
                                      {{"_id", {{"$oid", id}}},
                                       {"title", title},
                                       {"description", "Sing along with us"},
                                       {"slug", "songs"},
                                       {"image_url", "https://cdn.example/songs.png"},
                                       {"url", "https://lorra.example/songs"}});
    }
    std::string userId;
    int64_t startCredits = 0;
};

TEST_F(ShareTest, TheShareLinkNamesTheApplicationTheShareAndHalfTheTicks) {
    // The odd tick count shows the rounding: 638000000000000001 / 2 drops the remainder and gives
    // 319000000000000000 as random_seed.
    const std::string link =
        VD_Applink::GetShareURL("65b000000000000000000001", 638000000000000001);
    EXPECT_EQ(link,
              VD_Config::Host() + "/applink/facebook_shares?app_id=" + VD_Resource::AppID() +
                  "&app_key=" + VD_Resource::AppKey() +
                  "&facebook_share_id=65b000000000000000000001&random_seed=319000000000000000");
    // A share id cannot add a field to the link.
    EXPECT_NE(VD_Applink::GetShareURL("1&app_key=other", 2)
                  .find("facebook_share_id=1%26app_key%3Dother&"),
              std::string::npos);
    // Now in ticks: 2026 lies between these two.
    EXPECT_GT(VD_Applink::UtcTicks(), 638712864000000000); // 2025-01-01
    // The upper bound lies 1287136000000000 ticks of 100 ns above the lower one, about 1,490 days,
    // which is late January 2029. The machine's clock must lie between the two.
    EXPECT_LT(VD_Applink::UtcTicks(), 640000000000000000);
}

TEST_F(ShareTest, TheShareRecordsComeFromTheServerAndTheirLinkPageAnswers) {
    PutShare("65b000000000000000000001", "Our songs");
    // Both start empty and are filled only on a good reply, so a failed request stops at the
    // ASSERT_TRUE checks below and no default values get compared.
    std::optional<VD_FacebookShare> listed, detailed;
    VD_FacebookShare::GetFacebookShares("index", 1, 0, 20, [&](const engine::HttpResult& r) {
        // Starts at a value that is not 200, so a reply from which no code is read is not taken
        // for a success.
        int code = -1;
        const auto data = VD_Resource::LoadJDataArray(r.text(), code);
        if (code == 200 && data.is_array() && !data.empty()) listed.emplace(data[0]);
        return 0;
    });
    VD_FacebookShare::GetFacebookShareDetails(
        "65b000000000000000000001", [&](const engine::HttpResult& r) {
            int code = -1;
            const auto data = VD_Resource::LoadJData(r.text(), code);
            if (code == 200) detailed.emplace(data);
            return 0;
        });
    // The callbacks write to this test's local variables, so both replies must have arrived before
    // those are read.
    Advance(0.2);
    ASSERT_TRUE(listed);
    ASSERT_TRUE(detailed);
    // The list and the details must give the same record, so one set of checks runs over both.
    for (const VD_FacebookShare* share : {&*listed, &*detailed}) {
        EXPECT_EQ(share->ID(), "65b000000000000000000001");
        EXPECT_EQ(share->title, "Our songs");
        EXPECT_EQ(share->description, "Sing along with us");
        EXPECT_EQ(share->slug, "songs");
        EXPECT_EQ(share->image_url, "https://cdn.example/songs.png");
        EXPECT_EQ(share->url, "https://lorra.example/songs");
    }

    // The link a post points at opens the platform's page of the share.
    const std::string link = VD_Applink::GetShareURL(detailed->ID());
    httplib::Client page("127.0.0.1", port);
    // The host is cut off and only the path with its query is sent to the local server:
    // "<host>/applink/facebook_shares?..." becomes "/applink/facebook_shares?...".
    auto reply = page.Get(link.substr(link.find("/applink")));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find("Our songs"), std::string::npos);
}

TEST_F(ShareTest, OnTheDesktopTheLinkGoesOnTheClipboardAndEarnsNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenFreeCoins());
    const int32_t bonus = ShareRewards::ShareBonus();
    // With a bonus of 0 the later checks could not tell a credited share from an uncredited one.
    ASSERT_GT(bonus, 0);
    ASSERT_NO_FATAL_FAILURE(Press(kEarn + "ShareOnMessenger"));
    // The press alone copies nothing; the text appears only once the gate is answered.
    EXPECT_TRUE(runner->clipboardTexts().empty());
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    ASSERT_EQ(runner->clipboardTexts().size(), 1u);
    // The subject is asked for in Zawgyi by name, while the toast below is compared through
    // Text().
    const std::string subject =
        scene.localisation->GetText("ID_SharingMessage", ELanguage::Myanmar_Zawgyi);
    EXPECT_EQ(runner->clipboardTexts()[0], subject + "\n" + Config_Links::GetStoreLink());
    ASSERT_TRUE(Until([&] { return ToastUp(); }));
    EXPECT_EQ(ToastText(), Text("ID_LinkCopied"));
    // A copied link is no share: nothing is credited or counted, and the box stays as it was.
    Advance(1);
    EXPECT_EQ(Credits(), startCredits);
    EXPECT_EQ(ServerShareCount(), 0);
    EXPECT_FALSE(BoxUp());

    // So a share that is completed later still earns the bonus, once.
    ShareRewards::CreditShare();
    ASSERT_TRUE(Until([&] { return BoxUp(); }));
    EXPECT_EQ(BoxTitle(), Text("ID_Congratulations"));
    EXPECT_EQ(Credits(), startCredits + bonus);
    // Awaited apart from the box, as the counter may reach the server after the credit does.
    ASSERT_TRUE(Until([&] { return ServerShareCount() == 1; }));
}

TEST_F(ShareTest, TwoSharesBeforeTheCounterAnswersAreStillRewardedOnce) {
    const int32_t bonus = ShareRewards::ShareBonus();
    // Both see the old counter: the server's limit refuses the second credit.
    ShareRewards::CreditShare();
    ShareRewards::CreditShare();
    Advance(1);
    EXPECT_EQ(Credits(), startCredits + bonus);
    // The counter goes up for each call, also for the one whose credit is refused, so it is no
    // measure of the bonuses paid.
    EXPECT_EQ(ServerShareCount(), 2);
    ASSERT_TRUE(BoxUp());
}

TEST_F(ShareTest, TheShareWaitsForTheGateAndTheBackKeyDropsIt) {
    ASSERT_NO_FATAL_FAILURE(OpenFreeCoins());
    ASSERT_NO_FATAL_FAILURE(Press(kEarn + "ShareOnMessenger"));
    ASSERT_TRUE(scene.parentalGate->IsAsking());
    // Back closes the gate alone: the pending share is dropped with it, and the free-credits box
    // underneath stays open.
    Back();
    Advance(1);
    EXPECT_TRUE(runner->clipboardTexts().empty());
    EXPECT_EQ(Credits(), startCredits);
    EXPECT_TRUE(scene.earnFreeCoinsBox->IsShown());
}

// Each Back closes one layer, first the box and then the profile, until the main menu is current
// again.
TEST_F(ShareTest, TheBackKeyClosesTheFreeCoinsBoxAndLeavesTheProfile) {
    ASSERT_NO_FATAL_FAILURE(OpenFreeCoins());
    Back();
    Advance(1);
    EXPECT_FALSE(scene.earnFreeCoinsBox->IsShown());
    EXPECT_TRUE(scene.profileBox->IsShown());
    Back();
    Advance(1);
    EXPECT_FALSE(scene.profileBox->IsShown());
    EXPECT_EQ(Current(), scene.mainMenu.get());
}

TEST_F(ShareTest, TheFreeCoinsBoxShowsTheOfferedAmounts) {
    ASSERT_NO_FATAL_FAILURE(OpenFreeCoins());
    // The digits must stand unbroken in the text: "50,000" would not match.
    EXPECT_NE(scene.earnFreeCoinsBox->txtShareOnFacebook->Text().find("50000"), std::string::npos);
    EXPECT_NE(scene.earnFreeCoinsBox->txtInviteFriends->Text().find("5000"), std::string::npos);
}

TEST_F(ShareTest, AnInviteWaitingForTheFacebookSignInOpensTheInviteNotTheShare) {
    bool facebook = false;
    std::vector<std::string> asked;
    // These hooks stand in for the Facebook layer and note each call in order. The sign-in state
    // is a local flag that the test flips itself.
    FacebookSignIn::isLoggedIn = [&] { return facebook; };
    FacebookSignIn::login = [&] { asked.push_back("login"); };
    FacebookSignIn::share = [&](const std::string&, const std::string&) {
        asked.push_back("share");
    };
    FacebookSignIn::invite = [&](const std::string& t, const std::string& d) {
        asked.push_back("invite " + t + " " + d);
    };
    ASSERT_NO_FATAL_FAILURE(OpenFreeCoins());
    ASSERT_NO_FATAL_FAILURE(Press(kEarn + "InviteFriends"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    // Set before the event fires, so whatever asks for the sign-in state while handling it already
    // sees the user as signed in.
    facebook = true;
    VD_Events::onUserRegistered.Fire(true);
    // The whole list is compared, so a second login, a "share" entry or another order fails too.
    // The invite gets the text keys themselves, not their translations.
    EXPECT_EQ(asked, (std::vector<std::string>{"login", "invite ID_Marlo ID_SharingMessage"}));
}

// On "Android" the share goes to the device's share sheet, and the watch-video offer is hidden in
// Myanmar.
class AndroidShareTest : public ShareTest {
protected:
    // The plugin's answers are prepared first, but the bridge goes in only after the base set-up,
    // which therefore runs without it. Initialise comes last so that it finds the bridge in place.
    void SetUp() override {
        plugin = std::make_shared<testing_support::SimulatedAndroidPlugin>();
        for (const char* m : {"Initialise"}) plugin->Returns(m, {});
        // Puts the device in Myanmar, the case in which the video offer is hidden.
        plugin->Returns("GetNetworkCountryISO", std::string("mm"));
        plugin->Returns("GetIMEI", std::string("356938035643809"));
        plugin->Returns("GetCurAppBundleID", std::string("com.lorra.venn"));
        plugin->Returns("GetCurAppVersionCode", 42.0);
        plugin->Returns("GetCurAppVersion", std::string("1.4.2"));
        plugin->Returns("GetDeviceID", std::string("android-7f3a"));
        ShareTest::SetUp();
        if (HasFatalFailure()) return;
        bridge = std::make_shared<testing_support::SimulatedAndroidBridge>(
            plugin, std::string(VD_NativeWrapper::PluginClass));
        VD_NativeWrapper::InstallBridge(bridge);
        VD_NativeWrapper::Initialise("", "lorra_venn");
    }
    // The bridge is set on the wrapper class and would outlive the test, so it is removed here,
    // after the base has been torn down with it still in place.
    void TearDown() override {
        ShareTest::TearDown();
        VD_NativeWrapper::InstallBridge(nullptr);
    }
    std::shared_ptr<testing_support::SimulatedAndroidPlugin> plugin;
    std::shared_ptr<testing_support::SimulatedAndroidBridge> bridge;
};

TEST_F(AndroidShareTest, TheShareSheetGetsTheZawgyiSubjectAndTheMyanmarStoreLink) {
    ASSERT_NO_FATAL_FAILURE(OpenFreeCoins());
    EXPECT_FALSE(Shown(kEarn + "WatchVideo"));
    ASSERT_NO_FATAL_FAILURE(Press(kEarn + "ShareOnMessenger"));
    ASSERT_NO_FATAL_FAILURE(AnswerGate());
    const auto intents = bridge->Intents();
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0].subject,
              scene.localisation->GetText("ID_SharingMessage", ELanguage::Myanmar_Zawgyi));
    EXPECT_EQ(intents[0].text, kStore + ".mm");
    // With a bridge installed the same button uses the share sheet instead of the clipboard, not
    // both.
    EXPECT_TRUE(runner->clipboardTexts().empty());
    // The sheet tells nothing of what was shared: nothing is credited or counted.
    Advance(1);
    EXPECT_EQ(Credits(), startCredits);
    EXPECT_EQ(ServerShareCount(), 0);
}

} // namespace

namespace {

// A refused reward whose reply is no JSON (a proxy's page): a short text in the user's language
// under "Error", never an empty box; the page goes to the log.
class RefusedReward : public ShareTest, public ::testing::WithParamInterface<ELanguage> {};

TEST_P(RefusedReward, ShowsAShortTextInTheUsersLanguage) {
    // Switched before the reply is handled, so the box and the Text() lookups below use the same
    // language.
    scene.localisation->ChangeLanguage(GetParam());
    testing_support::InTestServer proxy;
    // The handler sets no status, so httplib answers 200: it is the body, not the status, that
    // makes this reply unusable.
    proxy.server.Post("/user/credits", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Connection", "close");
        res.set_content("<html><body>Please wait</body></html>", "text/html");
    });
    proxy.Start();
    std::optional<engine::HttpResult> reply;
    // The reply is fetched through the real connector, so the callback gets a result as the client
    // builds it and not one put together by hand.
    VD_Connector::instance()->HttpPostDirect(proxy.Url("/user/credits"), std::nullopt,
                                             [&](const engine::HttpResult& r) {
                                                 reply = r;
                                                 return 0;
                                             });
    ASSERT_TRUE(Until([&] { return reply.has_value(); }));
    // Opened after the transfer, so the page's text must be logged by the reward callback itself
    // to be found.
    engine::LogCapture log;
    ShareRewards::callbackShareReward(*reply);
    ASSERT_TRUE(Until([&] { return BoxUp(); }));
    EXPECT_EQ(BoxTitle(), Text("ID_Error"));
    EXPECT_EQ(BoxText(), Text("ID_SomethingWentWrong"));
    EXPECT_TRUE(log.Contains("Please wait"));
}

INSTANTIATE_TEST_SUITE_P(Languages, RefusedReward,
                         ::testing::Values(ELanguage::English, ELanguage::Myanmar),
                         [](const auto& info) {
                             // Names any language but English "Myanmar". A third value needs its
                             // own name here, since GoogleTest refuses duplicate test names.
                             return info.param == ELanguage::English ? "English" : "Myanmar";
                         });

} // namespace
