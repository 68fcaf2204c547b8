#pragma once
// The downloads tests' world: the shell fixture's clock and texts, a data folder of its own, an
// HTTP client polled each frame, the local server in this process serving a content folder of
// songs (its faults switched per test), the download box with its bar and status line, a toast,
// and a screen that keeps the messages it is sent.

#include "devserver/DevServer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/boxes/Box_Toast.h"
#include "shell/boxes/ShellClientUi.h"
#include "songs/SongsMessages.h"
#include "songs/downloads/AssetBundlesManager.h"
#include "songs/downloads/SongManifest.h"
#include "tests/shell/ShellFixture.h"
#include "tests/songs/Mp3Songs.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The screen that asked: keeps the messages in the order they came.
struct DownloadListener : engine::Behaviour {
    ENGINE_COMPONENT(DownloadListener)
public:
    std::vector<std::string> messages;
    DownloadListener() {
        for (engine::MessageName m :
             {SongsMessages::AudioDownloaded, SongsMessages::AudioFailedToDownload,
              SongsMessages::AllAudiosDownloaded})
            Handle(m, [this, m] { messages.emplace_back(m.view()); });
    }
    size_t Count(const std::string& m) const {
        return static_cast<size_t>(std::count(messages.begin(), messages.end(), m));
    }
};

class DownloadsFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Texts();
        engine::Application::SetPersistentDataPath(data.path().string());
        std::filesystem::create_directories(content / "songs");
        std::ofstream(content / "catalog.json") << R"({"catalog":{}})";
        devserver::DevServerOptions options;
        options.dataDir = (server.path() / "db").string();
        options.contentDir = content.string();
        options.store.passwordIterations = 1000;
        options.threads = 8;
        options.logLevel = spdlog::level::warn;
        devServer = std::make_unique<devserver::DevServer>(options);
        port = devServer->Start("127.0.0.1", 0);
        ASSERT_GT(port, 0) << devServer->BindError();

        http = std::make_unique<engine::HttpClient>(settings);
        engine::PumpEachFrame(runner().loop(), *http);
        BuildBox();
        screen = engine::GameObject::Create("SongScreen");
        listener = screen->AddComponent<DownloadListener>();
        runner().Step();
    }
    void TearDown() override {
        VD_ClientUi::Install(nullptr);
        runner().StepFrames(1);
        devServer->Stop();
        ShellFixture::TearDown();
        http.reset();
        devServer.reset();
    }

    // A song file of at least `size` bytes in the server's content folder; returns its bytes.
    std::string ServeSong(const std::string& name, size_t size = 200 * 1024) {
        const std::string bytes = Mp3Song(name, size);
        std::ofstream(content / "songs" / (name + ".mp3"), std::ios::binary) << bytes;
        return bytes;
    }
    // A song file put in the data folder, as a download or an older version leaves it.
    void Keep(const std::string& fileName, const std::string& bytes) {
        std::ofstream(data / fileName, std::ios::binary) << bytes;
    }
    std::string SongUrl(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/media/songs/" + name + ".mp3";
    }
    VD_AudioContent Song(const std::string& title, const std::string& url) {
        VD_AudioContent s;
        s.title = title;
        if (!url.empty()) s.audios["128kbps"] = url;
        return s;
    }
    void Fault(devserver::FaultMode mode) {
        devserver::FaultOptions f;
        f.mode = mode;
        f.slowChunkBytes = 16 * 1024;
        f.slowChunkDelayMs = 20;
        devServer->Faults().Configure(f);
    }

    std::filesystem::path SongFile(const std::string& title) const {
        return AssetBundlesManager::GetAudioPath(title);
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // What the data folder holds, by name (the downloads' manifest among them).
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(data.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Frames until `done` (at most 20 s of wall time), letting the server run between them.
    bool RunUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            http->Wait(5);
            runner().Step();
        }
        return true;
    }
    // Runs a run to its end; the status lines it showed, each once, in order.
    std::vector<std::string> RunToEnd(engine::Sequence run) {
        std::vector<std::string> statuses;
        engine::SequenceHandle h = listener->StartSequence(std::move(run));
        auto note = [&] {
            const std::string& s = box->txtStatus->Text();
            if (!s.empty() && (statuses.empty() || statuses.back() != s)) statuses.push_back(s);
        };
        note();
        EXPECT_TRUE(RunUntil([&] {
            note();
            return !h.running();
        }));
        runner().StepFrames(30); // the box's hide has ended
        return statuses;
    }

    void BuildBox() {
        using namespace engine;
        GameObject* root = GameObject::Create("AssetBundlesManager");
        root->AddComponent<ui::RectTransform>();
        root->AddComponent<ui::CanvasGroup>();
        GameObject* c = GameObject::Create("Content", root);
        c->AddComponent<ui::RectTransform>();
        GameObject* bar = GameObject::Create("ProgressBar", c);
        bar->AddComponent<ui::RectTransform>();
        auto* fill = bar->AddComponent<ui::Image>();
        auto* progress = bar->AddComponent<UI_ProgressBar>();
        progress->imgProgressBar = fill;
        GameObject* status = GameObject::Create("Status", c);
        status->AddComponent<ui::RectTransform>();
        status->AddComponent<ui::Text>();
        box = root->AddComponent<AssetBundlesManager>();
        box->progressBar = progress;
        box->txtStatus = status->AddComponent<FontSelector>();

        // The scene's toast, reached as the app reaches it.
        GameObject* t = GameObject::Create("Box_Toast");
        t->AddComponent<ui::RectTransform>();
        t->AddComponent<ui::CanvasGroup>();
        GameObject* label = GameObject::Create("Text", t);
        label->AddComponent<ui::RectTransform>();
        label->AddComponent<ui::Text>();
        toast = t->AddComponent<Box_Toast>();
        toast->txtToast = label->AddComponent<FontSelector>();
        VD_ClientUi::Install(std::make_shared<ShellClientUi>());
    }
    std::string Toast() const { return toast->IsShown() ? toast->txtToast->Text() : ""; }
    float Progress() const { return box->progressBar->imgProgressBar->fillAmount; }

    // Seconds without a byte that end a request: long enough for a loaded machine.
    engine::HttpClient::Settings settings{.connectTimeoutMs = 2000, .lowSpeedSeconds = 10};
    testing_support::TempFolder data{"lorra-downloads"};
    testing_support::TempFolder server{"lorra-downloads-server"};
    std::filesystem::path content = server.path() / "content";
    std::unique_ptr<devserver::DevServer> devServer;
    int port = 0;
    std::unique_ptr<engine::HttpClient> http;
    AssetBundlesManager* box = nullptr;
    Box_Toast* toast = nullptr;
    engine::GameObject* screen = nullptr;
    DownloadListener* listener = nullptr;
    // A failed song's toast goes with a warning line naming it.
    engine::LogCapture log;
};
