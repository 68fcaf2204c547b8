// The catalog and configuration sync against the local platform server: a catalog larger than
// one page arrives as its first 120 songs in index order, is kept in the files and read back
// once the server is gone; the configuration files arrive and parse.
#include "catalog/CatalogLists.h"
#include "profile/PlayerProfile.h"
#include "tests/catalog/CountingManager.h"
#include "tests/client/DevServerPeerFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string SongId(int index) {
    char id[32];
    std::snprintf(id, sizeof id, "60000000000000000000%04x", index);
    return id;
}

class CatalogPeer : public client_test::DevServerPeer {
protected:
    static constexpr int kSongs = 130;

    // Two groups and 130 songs, listed in an order unlike their index order.
    nlohmann::ordered_json Manifest() override {
        nlohmann::ordered_json songs = nlohmann::ordered_json::array();
        for (int k = 0; k < kSongs; ++k) {
            const int index = (k * 47) % kSongs; // 47 and 130 share no factor: every index once
            songs.push_back({{"id", SongId(index)},
                             {"index", index},
                             {"audio_group_id",
                              index % 2 ? "5cfe37850d9ec332716051d4" : "5cfe37850d9ec332716051d3"},
                             {"title", "Song " + std::to_string(index)},
                             {"lyrics", "[00:00.5]la[00:02]\n"},
                             {"audios", {{"128kbps", "media:songs/a.mp3"}}}});
        }
        return {{"catalog",
                 {{"audio_group",
                   {{{"id", "5cfe37850d9ec332716051d4"}, {"index", 1}, {"title", "Poems"}},
                    {{"id", "5cfe37850d9ec332716051d3"}, {"index", 0}, {"title", "Songs"}}}},
                  {"audio_content", songs}}}};
    }

    void SetUp() override {
        DevServerPeer::SetUp();
        CatalogLists::audioGroups.clear();
        CatalogLists::audioContents.clear();
        PlayerProfile::Language("English");
        manager = catalog_test::NewManager();
    }
    void TearDown() override {
        CatalogLists::audioGroups.clear();
        CatalogLists::audioContents.clear();
        DevServerPeer::TearDown();
    }

    std::vector<std::string> SongIds() const {
        std::vector<std::string> ids;
        for (const auto& s : CatalogLists::audioContents) ids.push_back(s.my_id);
        return ids;
    }

    catalog_test::CountingManager* manager = nullptr;
};

TEST_F(CatalogPeer, TheFirstPageArrivesInIndexOrderAndIsReadBackOffline) {
    VD_Profile::User(R"({"_id":{"$oid":"u"}})");
    VD_Profile::Player(R"({"_id":{"$oid":"p"}})");
    VD_Profile::AccessToken("t");
    manager->DownloadLatestConfigurations(false);
    catalog_test::Settle(runner, *http, *manager, 4);

    std::vector<std::string> first120;
    for (int i = 0; i < 120; ++i) first120.push_back(SongId(i));
    EXPECT_EQ(SongIds(), first120);
    ASSERT_EQ(CatalogLists::audioGroups.size(), 2u);
    EXPECT_EQ(CatalogLists::audioGroups[0].title, "Songs");
    EXPECT_EQ(manager->GetAudioContents("5cfe37850d9ec332716051d4").size(), 60u);
    // The server hands out complete addresses for the songs.
    const std::string url =
        VD_Utility::ParseString(CatalogLists::audioContents[0].audios, "128kbps");
    EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    EXPECT_TRUE(PlayerProfile::AudioContentsSynced());
    EXPECT_TRUE(PlayerProfile::AudioGroupsSynced());

    // The server's configuration files, as the desktop settings seed them.
    EXPECT_EQ(manager->BonusCredits(), 500);
    EXPECT_EQ(manager->BonusFacebookShare(), 50000);
    EXPECT_EQ(manager->GetCustomerServiceNumbers().size(), 2u);
    EXPECT_FALSE(VD_Utility::ParseString(manager->GetCDNSettings(), "base_url").empty());
    EXPECT_FALSE(VD_Profile::ConfigLastUpdateTime().empty());

    // Offline: nothing answers any more.
    VD_Config* config = VD_Config::instance();
    config->productionHost = config->sandboxHost = "http://127.0.0.1:1";
    manager = catalog_test::Restart(runner, manager);
    manager->DownloadLatestConfigurations(false); // within the hour: no request at all
    runner.StepFrames(3);
    EXPECT_EQ(http->inFlight(), 0u);
    EXPECT_EQ(manager->replies, 0);
    EXPECT_EQ(SongIds(), first120);
    EXPECT_EQ(CatalogLists::audioGroups.size(), 2u);
}

} // namespace
