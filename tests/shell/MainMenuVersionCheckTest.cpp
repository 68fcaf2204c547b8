// The main screen's once-per-run version check: the combined status request it sends, and the
// reply's bundle code compared with the installed one.
#include "accounts/VD_Combinations.h"
#include "engine/core/Log.h"
#include "profile/VD_Profile.h"
#include "shell/menus/Menu_Main.h"
#include "shell/state/GlobalVariables.h"
#include "tests/client/ClientHttpFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests look for this fragment in the captured log, so it has to match the text the check
// logs. If the two drift apart, the cases that expect no newer version would pass without proving
// anything.
constexpr const char* kNewer = "A newer version of the application is available";

class MainMenuVersionCheck : public client_test::ClientHttpFixture {
protected:
    void SetUp() override {
        ClientHttpFixture::SetUp();
        // The check asks through this replaceable function. Pointing it at the real call sends the
        // request through the HTTP fixture, where its path and parameters can be read.
        Menu_Main::checkApplication = VD_Combinations::CheckApplication;
        menu = engine::GameObject::Create("MainMenu")->AddComponent<Menu_Main>();
        VD_Profile::User(R"({"_id":{"$oid":"u"}})");
        VD_Profile::Player(R"({"_id":{"$oid":"p"}})");
        VD_Profile::AccessToken("tok");
    }
    // The bundle is pasted in without quotes, so "7" arrives as the JSON number 7.
    void ReplyWithBundle(const std::string& bundle) {
        RespondWith(R"({"code":200,"application":{"app_id":"app-17","bundle_code_android":)" +
                    bundle + "}}");
    }
    // Checks, and waits for the reply when a request went out.
    void Check() {
        const size_t before = Requests().size();
        const bool checkedBefore = GlobalVariables::bUpdatedChecked;
        menu->CheckForNewerVersion();
        // The flag turning from false to true is the sign that a request went out. Waiting without
        // that sign would run to the time limit in the cases where nothing is sent.
        if (!checkedBefore && GlobalVariables::bUpdatedChecked) {
            ASSERT_TRUE(
                RunUntil([&] { return Requests().size() > before && http->inFlight() == 0; }));
        }
        runner.StepFrames(3);
    }

    Menu_Main* menu = nullptr;
    engine::LogCapture log;
};

TEST_F(MainMenuVersionCheck, ANewerBundleIsLoggedOnceARun) {
    ReplyWithBundle("7");
    Check();
    ASSERT_EQ(Requests().size(), 1u);
    client_test::Seen s = Last();
    EXPECT_EQ(s.path, "/combination/check_application");
    EXPECT_EQ(s.param("hours_difference_daily_bonus"), "18");
    EXPECT_EQ(s.param("hours_difference_hourly_bonus"), "2");
    EXPECT_EQ(s.param("hours_difference_daily_quest"), "18");
    EXPECT_EQ(s.param("country_code"), "all");
    EXPECT_EQ(log.Count(kNewer), 1u);
    EXPECT_TRUE(log.Contains("bundle code 7, installed 1"));
    EXPECT_TRUE(GlobalVariables::bUpdatedChecked);

    // The flag is still set from the first check, so both counts have to stay at 1.
    Check();
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(log.Count(kNewer), 1u);
}

class VersionReply : public MainMenuVersionCheck,
                     public ::testing::WithParamInterface<const char*> {};

TEST_P(VersionReply, IsNoNewerVersion) {
    RespondWith(GetParam());
    Check();
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_FALSE(log.Contains(kNewer));
}

// In order: the installed code 1 itself, a lower one, one beyond a 32-bit integer (the largest is
// 2147483647), no application at all, an error reply, and text that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionReply,
    ::testing::Values(R"({"code":200,"application":{"bundle_code_android":1}})",
                      R"({"code":200,"application":{"bundle_code_android":0}})",
                      R"({"code":200,"application":{"bundle_code_android":99999999999}})",
                      R"({"code":200})", R"({"code":401,"message":"expired"})", "not json"));

TEST_F(MainMenuVersionCheck, NobodySignedInAsksNothing) {
    // Only the token is emptied; the user and player from SetUp stay. The flag must stay false
    // too, so that the run's one check is not used up before anybody signs in.
    VD_Profile::AccessToken("");
    ReplyWithBundle("7");
    Check();
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(GlobalVariables::bUpdatedChecked);
}

} // namespace
