/*
 * Runs each test against a real server inside the test process, reached over loopback HTTP. SetUp
 * writes the content folder, starts the server on it, then points the client settings at the port
 * it got, so these steps can't be swapped. Test bodies send requests through Wait, which turns the
 * callback style of the connector into a plain return value by stepping frames until the reply
 * arrives. TearDown drops the client before stopping the server and resets the static state that
 * would otherwise reach the next test.
 */
#pragma once
// The client's world against the local platform server, started on a free port with a small
// catalog of its own and the desktop settings.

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
#include "profile/VD_Profile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace client_test {

namespace fs = std::filesystem;

inline fs::path SourceDir() {
    // With the variable unset, the repository root has to be the working directory, since the
    // settings and the sound file are found relative to this path.
    const char* dir = std::getenv("LORRA_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

class DevServerPeer : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path settingsFile = SourceDir() / "app/settings/desktop.json";
        const fs::path content = folder / "content";
        // Made first because copy_file does not create missing parent folders.
        fs::create_directories(content / "songs");
        fs::copy_file(SourceDir() / "tests/devserver/fixtures/tone.mp3", content / "songs/a.mp3");
        // The temporary stream closes at the end of this statement, so the whole catalog is on
        // disk before the server starts.
        std::ofstream(content / "catalog.json") << Manifest().dump();

        devserver::DevServerOptions options;
        options.settings = devserver::DevSettings::LoadFile(settingsFile.string());
        options.dataDir = (folder / "server").string();
        options.contentDir = content.string();
        options.store.passwordIterations = 1000;
        options.threads = 8;
        server = std::make_unique<devserver::DevServer>(options);
        // Port 0 lets the system pick a free port and Start returns the real one. A failed start
        // ends SetUp here with http still null, which TearDown tolerates.
        int port = server->Start("127.0.0.1", 0);
        ASSERT_GT(port, 0);

        engine::PreferenceStore::UseFile(folder / "preferences.sqlite");
        engine::Application::SetPersistentDataPath((folder / "data").string());
        ClientSettings s = ClientSettings::Load(settingsFile);
        // Both hosts get the same address, so the client reaches the local server whichever of
        // them it picks.
        s.productionHost = s.sandboxHost = "http://127.0.0.1:" + std::to_string(port);
        s.bReleaseVersion = true;
        http = std::make_unique<engine::HttpClient>();
        engine::PumpEachFrame(runner.loop(), *http);
        auto* resources = engine::GameObject::Create("Resources");
        resources->AddComponent<VD_Config>(s);
        resources->AddComponent<VD_Connector>();
    }
    // The demo catalog the server starts with: one group and one song.
    virtual nlohmann::ordered_json Manifest() {
        // The extra braces make each value a list of one object. The song's audio_group_id must
        // repeat the group's id, and the media path must match the file SetUp copies to
        // songs/a.mp3.
        return {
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
        // The reply can only arrive while this loop turns the client and the frames. After 20
        // seconds it gives up, marks the test as failed and returns an empty body, so callers
        // still check what they got.
        while (!done && std::chrono::steady_clock::now() < until) {
            http->Wait(5);
            runner.Step();
        }
        EXPECT_TRUE(done);
        return body;
    }

    // Members are destroyed in reverse order, so the folder outlives the server that keeps its
    // data in it.
    testing_support::TempFolder folder;
    engine::HeadlessRunner runner;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<engine::HttpClient> http;
};

} // namespace client_test
