// The server configuration: fetched at most hourly for a signed-in user, kept in the profile,
// parsed on a worker, announced; the failure boxes and the typed values read from it.
#include "catalog/CatalogEvents.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/VD_Config.h"
#include "client/VD_Extensions.h"
#include "client/VD_NativeWrapper.h"
#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "profile/VD_Profile.h"
#include "tests/catalog/CatalogFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

using catalog_test::CatalogFixture;
using catalog_test::ConfigReply;
using catalog_test::GameData;
using namespace std::chrono_literals;

// Takes the configuration manager through whole refreshes against the fixture's server and checks
// what reaches the profile, the parsed objects, the client's own configuration and the screen.
// SetUp signs in and collects each announcement; a test then starts a refresh, settles it and
// compares the collected values with the recorded requests, boxes and busy counts. Settling takes
// the number of replies handled since the manager was made, so a second refresh waits for a higher
// total than the first. The parameterized suites change the age of the last refresh, the failing
// reply, the server's bonus or the network country.
class Configurations : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        SignIn();
        engine::Messenger::AddListener<bool>(CatalogEvents::OnConfigurationsUpdated,
                                             [this](bool value) { announced.push_back(value); });
    }

    // A first refresh, both files fetched and parsed.
    void RefreshedOnce() {
        // Not forced, so this fetches only while the profile holds no recent refresh time.
        manager->DownloadLatestConfigurations(false);
        // Four replies: two for the catalog lists, one for the game file and one for the global
        // settings.
        SettleReplies(4);
        ASSERT_EQ(announced.size(), 1u);
    }

    size_t ConfigRequests() { return RequestsTo("/configurations").size(); }

    std::vector<bool> announced;
};

TEST_F(Configurations, NotSignedInAsksForNoConfiguration) {
    VD_Profile::AccessToken("");
    // Forced, so that the missing token alone can hold the configuration back.
    manager->DownloadLatestConfigurations(true);
    SettleReplies(2); // the catalog still comes
    EXPECT_EQ(ConfigRequests(), 0u);
    EXPECT_TRUE(RequestsTo("/settings").empty());
    EXPECT_EQ(ui->busyShown, 0);
    EXPECT_TRUE(announced.empty());
}

TEST_F(Configurations, AFirstRefreshStoresParsesAndAnnouncesBothFiles) {
    RefreshedOnce();
    auto game = RequestsTo("/configurations");
    auto settings = RequestsTo("/settings");
    ASSERT_EQ(game.size(), 1u);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(game[0].param("slug"), "game");
    EXPECT_EQ(settings[0].param("slug"), "global-settings");
    EXPECT_EQ(game[0].param("access_token"), "TOKEN-abc-123");
    EXPECT_EQ(settings[0].param("app_key"), "APPKEY-9f8e7d");

    // Both sides become nlohmann::json, so the comparison ignores key order and spacing in the
    // stored text.
    EXPECT_EQ(nlohmann::json::parse(VD_Profile::ConfigGame()), nlohmann::json(GameData()));
    EXPECT_EQ(manager->strConfigGame, VD_Profile::ConfigGame());
    EXPECT_EQ(nlohmann::json::parse(VD_Profile::ConfigGlobalSettings())["cdn_settings"]["base_url"],
              "https://cdn.example");
    // Tests move this clock by hand, so the stored time can be compared exactly.
    EXPECT_EQ(VD_Profile::ConfigLastUpdateTime(), VD_Extensions::ConvertToISODate(now));
    EXPECT_EQ(announced, std::vector<bool>{true});
    // One show and one hide cover both files together, not one pair for each request.
    EXPECT_EQ(ui->busyShown, 1);
    EXPECT_EQ(ui->busyHidden, 1);

    ASSERT_TRUE(manager->configGame && manager->configs && manager->game_types &&
                manager->configGlobalSettigs);
    EXPECT_EQ(manager->BonusCredits(), 800);
    EXPECT_EQ(manager->BonusFacebookShare(), 50000);
    EXPECT_EQ(manager->BonusFacebookInvite(), 1000);
    EXPECT_EQ(manager->BonusWatchAudio(), 100);
    EXPECT_TRUE(manager->game_types->contains("songs"));
    // The server's 800 has replaced the 500 that stands here when a refresh fails.
    EXPECT_EQ(config->serverConfig.BonusCredits, 800);
    EXPECT_EQ(manager->GetCustomerServiceNumbers(),
              (std::vector<std::string>{"09 450 000 001", "09 450 000 002"}));
    EXPECT_EQ(manager->GetCDNSettings()["base_url"], "https://cdn.example");
    EXPECT_TRUE(ui->messages.empty());
}

// How long ago the last refresh was, and whether this one fetches.
struct Age {
    const char* name;
    std::chrono::minutes ago;
    bool force;
    bool fetches;
    const char* stamp = nullptr; // a stored text in place of the time
};

class ConfigurationAge : public Configurations, public ::testing::WithParamInterface<Age> {};

TEST_P(ConfigurationAge, FetchesOnlyWhenAnHourHasPassedOrForced) {
    const Age& a = GetParam();
    VD_Profile::ConfigGame(nlohmann::json(GameData()).dump());
    // The stored address differs from the server's, so the base_url read at the end shows which
    // text was parsed. The game text is the same in both places and cannot show it.
    VD_Profile::ConfigGlobalSettings(R"({"cdn_settings":{"base_url":"https://old.example"}})");
    VD_Profile::ConfigLastUpdateTime(a.stamp ? a.stamp
                                             : VD_Extensions::ConvertToISODate(now - a.ago));
    engine::LogCapture log;
    manager->DownloadLatestConfigurations(a.force);
    SettleReplies(a.fetches ? 4 : 2);
    EXPECT_EQ(ConfigRequests(), a.fetches ? 1u : 0u);
    EXPECT_EQ(RequestsTo("/settings").size(), a.fetches ? 1u : 0u);
    EXPECT_EQ(announced.size(), a.fetches ? 1u : 0u);
    // The first-time line goes with force, even though a refresh time is stored here.
    const bool first = a.force;
    EXPECT_EQ(log.Contains("Syncing with the server configurations for the first time!"), first);
    EXPECT_EQ(log.Contains("Syncing with the server configurations!"), a.fetches && !first);
    // Without a fetch the stored texts are parsed, since nothing was parsed in this run.
    ASSERT_TRUE(manager->configGlobalSettigs);
    EXPECT_EQ(manager->GetCDNSettings()["base_url"],
              a.fetches ? "https://cdn.example" : "https://old.example");
    EXPECT_EQ(manager->BonusCredits(), 800);
}

// The limit is inclusive: 59 minutes is too recent and 60 fetches. A time 30 minutes ahead gives
// an age of -30 minutes, and an unreadable time counts as the present, so neither fetches.
INSTANTIATE_TEST_SUITE_P(
    Ages, ConfigurationAge,
    ::testing::Values(Age{"FiftyNineMinutes", 59min, false, false},
                      Age{"SixtyMinutes", 60min, false, true}, Age{"ADay", 24h, false, true},
                      Age{"ForcedAfterAMinute", 1min, true, true},
                      Age{"InTheFuture", -30min, false, false},
                      Age{"UnreadableStampReadsAsNow", 0min, false, false, "yesterday-ish"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Configurations, AStoredTextIsParsedOnceAndNotReplacedWithoutForce) {
    RefreshedOnce();
    // Changes the stored text without the manager's knowledge; 5 can only show up if the text is
    // parsed again.
    VD_Profile::ConfigGame(R"({"configs":{"bonus_credits":5}})");
    // Ten minutes is under the hour, so no fetch overwrites the 5.
    now += 10min;
    manager->DownloadLatestConfigurations(false);
    runner.StepFrames(3);
    runner.loop().tasks().WaitIdle();
    runner.StepFrames(3);
    EXPECT_EQ(manager->BonusCredits(), 800); // already parsed in this run
    manager->ParseConfigs(true);
    runner.loop().tasks().WaitIdle();
    runner.StepFrames(2);
    EXPECT_EQ(manager->BonusCredits(), 5);
}

TEST_F(Configurations, AStoredTextThatIsNoJsonLeavesTheParsedObjects) {
    RefreshedOnce();
    // One text is empty and the other cut off; a forced parse of either keeps the earlier object
    // instead of clearing it.
    VD_Profile::ConfigGame("");
    VD_Profile::ConfigGlobalSettings("{\"cdn_settings\":");
    manager->ParseConfigs(true);
    runner.loop().tasks().WaitIdle();
    runner.StepFrames(2);
    EXPECT_EQ(manager->BonusCredits(), 800);
    EXPECT_EQ(manager->GetCDNSettings()["base_url"], "https://cdn.example");
}

TEST_F(Configurations, TwoSuccessfulRefreshesAnnounceTwice) {
    RefreshedOnce();
    now += 61min;
    manager->DownloadLatestConfigurations(false);
    // The total since the start: four replies of the first refresh and two configuration files of
    // the second.
    SettleReplies(6);
    EXPECT_EQ(announced, (std::vector<bool>{true, true}));
    EXPECT_EQ(VD_Profile::ConfigLastUpdateTime(), VD_Extensions::ConvertToISODate(now));
}

// A failed reply: its box (in the user's language, offering to fetch again; the reply itself
// in the log only), and what a refresh then keeps.
struct Failure {
    const char* name;
    const char* path;
    std::string reply; // empty: the server is out of reach
    const char* text;
};

class ConfigurationFailure : public Configurations,
                             public ::testing::WithParamInterface<Failure> {};

TEST_P(ConfigurationFailure, ShowsItsBoxAndRenewsNothing) {
    const Failure& f = GetParam();
    // Old enough for the unforced refresh to fetch, and a fixed text that shows afterwards whether
    // the failure renewed it.
    VD_Profile::ConfigLastUpdateTime("2023-06-01T00:00:00");
    if (f.reply.empty())
        GoOffline();
    else
        SetReply(f.path, f.reply);
    engine::LogCapture log;
    manager->DownloadLatestConfigurations(false);
    SettleReplies(4);
    runner.StepFrames(5);

    // At least one, as both requests fail when offline; whatever number of boxes appears, each has
    // to carry the expected text.
    ASSERT_GE(ui->messages.size(), 1u);
    for (const auto& [title, text] : ui->messages) {
        EXPECT_EQ(title, "ID_Warning");
        EXPECT_EQ(text, f.text);
    }
    if (!f.reply.empty()) {
        EXPECT_TRUE(log.Contains(f.reply));
    }
    EXPECT_EQ(VD_Profile::ConfigLastUpdateTime(), "2023-06-01T00:00:00");
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(ui->busyHidden, 1);
    EXPECT_EQ(config->serverConfig.BonusCredits, 500);
    // The half that arrived is kept.
    if (std::string(f.path) == "/settings" && !f.reply.empty()) {
        // Stored although the settings were refused, so the profile may hold a game file newer
        // than its refresh time.
        EXPECT_EQ(nlohmann::json::parse(VD_Profile::ConfigGame()), nlohmann::json(GameData()));
    }
}

// A reply without a code, such as the one with only data, counts as a refusal.
// ID_NoInternetConnection is kept for a server that gives no reply.
INSTANTIATE_TEST_SUITE_P(
    Replies, ConfigurationFailure,
    ::testing::Values(Failure{"SettingsRefused", "/settings",
                              R"({"code":404,"message":"No setting"})", "ID_SyncFailed"},
                      Failure{"GameRefused", "/configurations", R"({"code":500,"message":"down"})",
                              "ID_SyncFailed"},
                      Failure{"GameNotAnEnvelope", "/configurations", R"({"data":{}})",
                              "ID_SyncFailed"},
                      Failure{"GameOutOfReach", "/configurations", "", "ID_NoInternetConnection"},
                      Failure{"SettingsOutOfReach", "/settings", "", "ID_NoInternetConnection"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Configurations, OkOnTheErrorBoxFetchesAgain) {
    SetReply("/settings", R"({"code":404,"message":"No setting"})");
    manager->DownloadLatestConfigurations(false);
    SettleReplies(4);
    ASSERT_EQ(ui->messages.size(), 1u);
    SetReply("/settings", ConfigReply(catalog_test::GlobalData()));
    engine::LogCapture log;
    boxes.messageBox->onEnter();
    SettleReplies(6);
    EXPECT_TRUE(log.Contains("Trying to sync with the server configurations!"));
    // The retry fetches both files, also the game file that had already arrived.
    EXPECT_EQ(ConfigRequests(), 2u);
    EXPECT_EQ(announced.size(), 1u);
}

// The server's bonus replaces the configured one only when it is above 0.
struct Bonus {
    const char* name;
    nlohmann::ordered_json value; // null: missing
    int32_t expected;
};

class ServerBonus : public Configurations, public ::testing::WithParamInterface<Bonus> {};

TEST_P(ServerBonus, ReplacesTheConfiguredBonusOnlyWhenPositive) {
    nlohmann::ordered_json data = GameData();
    // Takes the key out altogether, so that the reader meets a missing field and not a JSON null.
    if (GetParam().value.is_null())
        data["configs"].erase("bonus_credits");
    else
        data["configs"]["bonus_credits"] = GetParam().value;
    SetReply("/configurations", ConfigReply(data));
    RefreshedOnce();
    EXPECT_EQ(config->serverConfig.BonusCredits, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ServerBonus,
                         ::testing::Values(Bonus{"Zero", 0, 500}, Bonus{"Missing", nullptr, 500},
                                           Bonus{"Negative", -5, 500}, Bonus{"Text", "1200", 1200},
                                           Bonus{"NotANumber", "lots", 500},
                                           Bonus{"Oversized", 1LL << 40, 500},
                                           Bonus{"Fraction", 2.5, 500},
                                           Bonus{"Positive", 750, 750}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Configurations, WithoutStoredSettingsTheReadersWarnAndOkRefreshes) {
    EXPECT_TRUE(manager->GetCustomerServiceNumbers().empty());
    EXPECT_TRUE(manager->GetCDNSettings().empty());
    // Each reader shows its own box, so two calls give two.
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].first, "ID_Warning");
    EXPECT_EQ(ui->messages[0].second, "ID_SyncNeeded");
    boxes.messageBox->onEnter();
    SettleReplies(4);
    EXPECT_EQ(ConfigRequests(), 1u);
    EXPECT_EQ(manager->GetCustomerServiceNumbers().size(), 2u);
}

class TransferCountry : public Configurations,
                        public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(TransferCountry, IsAllowedWhenTheListHoldsTheNetworkCountry) {
    // The country list comes with the server's files; before a parse CanTransfer gives false.
    RefreshedOnce();
    VD_NativeWrapper::Fallbacks fallbacks;
    fallbacks.locale = GetParam().first;
    VD_NativeWrapper::SetFallbacks(fallbacks);
    EXPECT_EQ(manager->CanTransfer(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Countries, TransferCountry,
                         ::testing::Values(std::pair{"mm", true}, std::pair{"sg", true},
                                           std::pair{"us", false}),
                         [](const auto& info) { return std::string(info.param.first); });

// BonusCredits gives what the server's file said and so 0 before a parse, not the configured 500
// in serverConfig.
TEST_F(Configurations, ValuesReadAsDefaultsBeforeAnyParse) {
    EXPECT_EQ(manager->BonusCredits(), 0);
    EXPECT_FALSE(manager->CanTransfer());
    EXPECT_FALSE(manager->configGame);
}

} // namespace
