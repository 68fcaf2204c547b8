// The connector and the records against the local platform server: the application fields,
// the signed headers and the envelope as the peer reads and writes them.
#include "accounts/VD_Profile.h"
#include "client/VD_Config.h"
#include "client/VD_Connector.h"
#include "client/VD_Resource.h"
#include "client/VD_Utility.h"
#include "devserver/DevServer.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
    const char* dir = std::getenv("LORRA_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

class DevServerPeer : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path settingsFile = SourceDir() / "app/settings/desktop.json";
        const fs::path content = folder / "content";
        fs::create_directories(content / "songs");
        fs::copy_file(SourceDir() / "tests/devserver/fixtures/tone.mp3", content / "songs/a.mp3");
        nlohmann::ordered_json manifest = {
            {"catalog",
             {{"audio_group",
               {{{"id", "5cfe37850d9ec332716051d3"},
                 {"index", 0},
                 {"slug", "songs"},
                 {"title", "\xE1\x80\x9E\xE1\x80\xAE\xE1\x80\x81\xE1\x80\xBB\xE1\x80\x84\xE1\x80"
                           "\xBA\xE1\x80\xB8"}}}},
              {"audio_content",
               {{{"id", "6000000000000000000000a1"},
                 {"index", 0},
                 {"audio_group_id", "5cfe37850d9ec332716051d3"},
                 {"title", "Song A"},
                 {"lyrics", "[00:00.5]la[00:02]\n"},
                 {"audios", {{"128kbps", "media:songs/a.mp3"}}}}}}}}};
        std::ofstream(content / "catalog.json") << manifest.dump();

        devserver::DevServerOptions options;
        options.settings = devserver::DevSettings::LoadFile(settingsFile.string());
        options.dataDir = (folder / "server").string();
        options.contentDir = content.string();
        options.store.passwordIterations = 1000;
        options.threads = 8;
        server = std::make_unique<devserver::DevServer>(options);
        int port = server->Start("127.0.0.1", 0);
        ASSERT_GT(port, 0);

        engine::PreferenceStore::UseFile(folder / "preferences.sqlite");
        engine::Application::SetPersistentDataPath((folder / "data").string());
        ClientSettings s = ClientSettings::Load(settingsFile);
        s.productionHost = s.sandboxHost = "http://127.0.0.1:" + std::to_string(port);
        s.bReleaseVersion = true;
        http = std::make_unique<engine::HttpClient>();
        engine::PumpEachFrame(runner.loop(), *http);
        auto* resources = engine::GameObject::Create("Resources");
        resources->AddComponent<VD_Config>(s);
        resources->AddComponent<VD_Connector>();
    }
    void TearDown() override {
        http.reset();
        if (server) server->Stop();
        VD_Config::bReleaseVersion = true;
        VD_Config::SecretCodeEncrypted.clear();
        engine::ForgetSceneSingletons();
    }

    // Sends through `send` and waits for the body.
    std::string Wait(const std::function<void(VD_Connector::Callback)>& send) {
        std::string body;
        bool done = false;
        send([&](const engine::HttpResult& r) {
            body = r.text();
            done = true;
            return 0;
        });
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < until) {
            http->Wait(5);
            runner.Step();
        }
        EXPECT_TRUE(done);
        return body;
    }

    testing_support::TempFolder folder;
    engine::HeadlessRunner runner;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<engine::HttpClient> http;
};

TEST_F(DevServerPeer, RegisterAuthorizeReadTheCatalogPostAnEventAndWriteASignedPlayerValue) {
    VD_Connector::Data signup = VD_Connector::Data::object();
    VD_Resource::AddAppDetails(signup);
    signup["email"] = "peer@example.com";
    signup["password"] = "peer-pass-1";
    signup["name"] = "Peer";
    std::string reply = Wait([&](auto cb) { VD_Resource::Post("/user/register", signup, cb); });
    auto root = vd_json::ParseObjectModel(reply);
    ASSERT_TRUE(root) << reply;
    ASSERT_EQ(VD_Utility::ParseInt(*root, "code"), 200) << reply;
    std::string token =
        VD_Utility::ParseString(VD_Utility::ParseHashtable(*root, "token"), "token");
    ASSERT_FALSE(token.empty()) << reply;
    VD_Profile::AccessToken(token);

    // The stored sign-in is confirmed with the token the application fields now carry.
    VD_Connector::Data confirm = VD_Connector::Data::object();
    VD_Resource::AddAppDetails(confirm);
    confirm["device_id"] = "desktop-000001";
    confirm["bonus_credits"] = 500;
    reply = Wait([&](auto cb) { VD_Resource::Post("/user/authorize", confirm, cb); });
    root = vd_json::ParseObjectModel(reply);
    ASSERT_TRUE(root) << reply;
    ASSERT_EQ(VD_Utility::ParseInt(*root, "code"), 200) << reply;
    EXPECT_EQ(VD_Utility::ParseString(VD_Utility::ParseHashtable(*root, "user"), "email"),
              "peer@example.com");

    VD_Connector::Data query = VD_Connector::Data::object();
    VD_Resource::AddAppDetails(query);
    query["order_by"] = "index";
    query["order"] = 1;
    query["page_index"] = 0;
    query["count_per_page"] = 120;
    reply = Wait([&](auto cb) { VD_Resource::Get("/audio_contents", query, cb); });
    int code = 0;
    VD_JObject songs = VD_Resource::LoadJDataArray(reply, code);
    ASSERT_EQ(code, 200) << reply;
    ASSERT_EQ(songs.size(), 1u) << reply;
    VD_Resource song;
    song.SetData(songs[0]);
    EXPECT_EQ(song.my_id, "6000000000000000000000a1");

    VD_Connector::Data event = VD_Connector::Data::object();
    VD_Resource::AddAppDetails(event);
    event["event_id"] = "song_played";
    event["type"] = "song_played";
    event["data"] = "{\"song\":\"6000000000000000000000a1\"}";
    reply = Wait([&](auto cb) { VD_Resource::Post("/analytics/events", event, cb); });
    VD_JObject user = VD_Resource::LoadJData(reply, code);
    ASSERT_EQ(code, 200) << reply;
    EXPECT_EQ(VD_Utility::ParseString(user, "email"), "peer@example.com");
    reply = Wait([&](auto cb) { VD_Resource::Get("/analytics/events", query, cb); });
    VD_JObject events = VD_Resource::LoadJDataArray(reply, code);
    ASSERT_EQ(code, 200) << reply;
    ASSERT_EQ(events.size(), 1u) << reply;
    EXPECT_EQ(VD_Utility::ParseString(events[0], "type"), "song_played");

    VD_Resource::Headers headers;
    VD_Resource::AddJWTAppInfo(headers);
    reply = Wait([&](auto cb) {
        VD_Resource::Post("/v2.1/player/custom_data",
                          VD_Connector::Data{{"custom_data_field", "level"}, {"data", "{\"n\":4}"}},
                          headers, cb);
    });
    VD_JObject player = VD_Resource::LoadJData(reply, code);
    ASSERT_EQ(code, 200) << reply;
    EXPECT_EQ(VD_Utility::ParseInt(VD_Utility::ParseHashtable(
                                       VD_Utility::ParseHashtable(player, "custom_data"), "level"),
                                   "n"),
              4)
        << reply;
}

} // namespace
