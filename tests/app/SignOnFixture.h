#pragma once
// The main scene as the program builds it, against the local platform server (its library, on
// a free port of 127.0.0.1, with the demo accounts), in the headless runner. Taps, typing and the
// back key go through the event system. While a request is in flight the clock stands still
// (frames of no length), so the stepped times the screens and boxes see do not depend on how
// fast the server answers. The server's request lines go to a file in the test's folder, and the
// fixture reads from them which requests it answered.

#include "app/shell/MenuScene.h"
#include "client/ClientSettings.h"
#include "client/VD_Config.h"
#include "client/VD_Connector.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "devserver/DevServer.h"
#include "devserver/Log.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Messenger.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Automation.h"
#include "engine/ui/UiSystem.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "shell/state/GlobalVariables.h"
#include "tests/devserver/LogCapture.h"
#include "tests/support/Tap.h"
#include "tests/support/TempFolder.h"
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace signon_test {

namespace fs = std::filesystem;

inline fs::path SourceDir() {
    const char* dir = std::getenv("LORRA_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

class SignOnFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PreferenceStore::UseFile(prefs());
        engine::Application::SetPersistentDataPath((folder / "data").string());
        fs::create_directories(folder / "data");
        fs::create_directories(folder / "content");
        ForgetRun();
        PlayerProfile::Language("English");
        std::string error;
        ASSERT_TRUE(app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) << error;
        ASSERT_NO_FATAL_FAILURE(StartServer());
    }
    void TearDown() override {
        Close();
        if (server) server->Stop();
        devserver::Log::ToStandardError();
        ForgetRun();
    }

    void StartServer() {
        devserver::DevServerOptions options;
        options.settings = devserver::DevSettings::LoadFile(settingsFile().string());
        options.dataDir = (folder / "server").string();
        options.contentDir = (folder / "content").string();
        options.demoAccountsFile = (SourceDir() / "devserver/demo-accounts.json").string();
        options.store.passwordIterations = 1000;
        options.threads = 8;
        // A line per request, into the test's folder rather than its output.
        options.logLevel = spdlog::level::info;
        devserver::Log::ToFile((folder / "devserver.log").string(), 1 << 20);
        server = std::make_unique<devserver::DevServer>(options);
        port = server->Start("127.0.0.1", 0);
        ASSERT_GT(port, 0);
    }
    // Requests from now on reach nobody: a port where nothing listens.
    void GoOffline() {
        port = 1;
        if (runner) Reconnect();
    }

    // The program's start: its client and the main scene, frames until the sign-on box has
    // opened the first screen, and a second in which the user looks at it (its buttons take
    // taps 0.2 s after they appear).
    // `beforeStart` runs on the built scene before its first frame.
    void Launch(const std::function<void()>& beforeStart = nullptr) {
        Build();
        if (beforeStart) beforeStart();
        ASSERT_TRUE(Until([&] { return scene.manager->activeObject.get() != nullptr; }));
        Advance(1);
    }
    void Build() {
        runner.emplace();
        ui.emplace(runner->loop());
        http = std::make_unique<engine::HttpClient>();
        engine::PumpEachFrame(runner->loop(), *http);
        ClientSettings s = ClientSettings::Load(settingsFile());
        s.productionHost = s.sandboxHost = "http://127.0.0.1:" + std::to_string(port);
        s.bReleaseVersion = releaseBuild;
        if (!appKey.empty()) s.serverConfig.AppKey = appKey;
        if (editSettings) editSettings(s);
        auto* config = engine::GameObject::Create("Config");
        config->AddComponent<VD_Config>(s);
        config->AddComponent<VD_Connector>();
        scene = app::MenuScene::Build(art);
    }
    // Points the running client at the server's (new) port.
    void Reconnect() {
        VD_Config* config = VD_Config::instance();
        config->productionHost = config->sandboxHost = "http://127.0.0.1:" + std::to_string(port);
    }
    // The program ends and starts again on the same device.
    void Relaunch(const std::function<void()>& beforeStart = nullptr) {
        Close();
        engine::PreferenceStore::UseFile(prefs());
        ASSERT_NO_FATAL_FAILURE(Launch(beforeStart));
    }
    void Close() {
        scene = {};
        ui.reset();
        runner.reset();
        http.reset();
        ForgetRun();
    }

    // The requests the server has answered so far for `path` (without its query), by method.
    size_t Answered(const std::string& method, const std::string& path) const {
        const std::vector<std::string> lines = serverLog.Lines();
        const std::string start = method + " " + path + " ";
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.starts_with(start); });
    }

    // The sign-ins' catalog refreshes as the server saw them: each asks for the song list while
    // its local file is not synced, and only a forced one asks for the configuration within the
    // hour of the last.
    size_t SongListFetches() const { return Answered("GET", "/audio_contents"); }
    size_t ConfigurationFetches() const { return Answered("GET", "/configurations"); }

    // Frames of no length until nothing is in flight.
    void Settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (http && http->inFlight() > 0 && std::chrono::steady_clock::now() < until) {
            http->Wait(5);
            runner->Step(0.0);
        }
        ASSERT_EQ(http ? http->inFlight() : 0u, 0u) << "a request did not finish";
    }
    // Stepped time, the network settled before each frame.
    void Advance(double seconds) {
        const auto frames = static_cast<long>(seconds / runner->frameSeconds() + 1e-6);
        for (long i = 0; i < frames; ++i) {
            Settle();
            runner->Step();
        }
        Settle();
    }
    // Frames until `done` holds: at least 10 s of stepped time, and on a busy machine as many
    // more as 30 s of real time take, for what workers hand back (a parse, a cache file).
    template <class Pred>
    bool Until(Pred done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int i = 0; !done(); ++i) {
            if (i >= 600 && std::chrono::steady_clock::now() >= deadline) return false;
            Advance(runner->frameSeconds());
        }
        return true;
    }

    engine::GameObject* Find(const std::string& path) { return runner->world().Find(path); }
    // The grown-ups' gate: whether it asks, and a grown-up reading its question and tapping the
    // digit it asks for (once the box has faded in and its keys take taps).
    static inline const std::string kGate = "Menu/Boxes/Box_ParentalGate/Panel/";
    bool GateUp() { return scene.parentalGate->IsAsking() && Shown(kGate + "Digits"); }
    void AnswerGate() {
        Advance(0.4);
        UI_Button* key = scene.parentalGate->AnswerButton();
        ASSERT_TRUE(key) << "the gate is not asking";
        ASSERT_NO_FATAL_FAILURE(Tap(key->gameObject()->Path()));
        Advance(1);
    }
    // A finger resting on `path` for `seconds`, then lifted.
    void Hold(const std::string& path, double seconds) {
        engine::GameObject* o = Find(path);
        ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not shown";
        auto p = engine::ui::Automation::ScreenCentre(o);
        ASSERT_TRUE(p);
        engine::Input::SetMousePosition(*p);
        engine::Input::SetMouseButton(0, true);
        Advance(seconds);
        engine::Input::SetMouseButton(0, false);
        Advance(0.6);
    }
    bool Shown(const std::string& path) {
        engine::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    void Tap(const std::string& path) {
        engine::GameObject* o = Find(path);
        ASSERT_TRUE(o) << path << " is not there";
        TapObject(o);
    }
    void TapObject(const engine::GameObject* o) {
        testing_support::TapCentre(o, [this] { runner->Step(); });
    }
    // Taps a field and types into it.
    void Fill(const std::string& path, const std::string& text) {
        ASSERT_NO_FATAL_FAILURE(Tap(path));
        engine::Input::AddInputString(text);
        runner->Step();
    }
    void Back() {
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        runner->Step();
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        runner->Step();
    }
    // Taps a screen's button, then lets the screens change.
    void Press(const std::string& path) {
        ASSERT_NO_FATAL_FAILURE(Tap(path));
        Advance(1);
    }

    Menu* Current() { return scene.manager->activeObject.get(); }
    std::string Text(const char* id) { return scene.localisation->GetText(id); }
    bool BoxUp() { return scene.messageBox->bActive && scene.messageBox->curAlpha == 1.0f; }
    std::string BoxTitle() { return scene.messageBox->txtTitle->Text(); }
    std::string BoxText() { return scene.messageBox->txtDescription->Text(); }
    bool ToastUp() { return scene.toast->curAlpha > 0; }
    std::string ToastText() { return scene.toast->txtToast->Text(); }
    bool GreetingUp() { return scene.signOn->curAlpha > 0; }

    // The user signs in through the login screens, and the sign-in's refresh ends.
    void SignIn(const std::string& username, const std::string& password) {
        ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/LoginMenu/LoginWithOthers"));
        ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Username", username));
        ASSERT_NO_FATAL_FAILURE(Fill(kOthers + "Form/Password", password));
        ASSERT_NO_FATAL_FAILURE(Press(kOthers + "Login"));
        ASSERT_NO_FATAL_FAILURE(AwaitCatalogRefresh());
    }
    // Frames until the catalog that a sign-in refreshes is in its local files (a worker writes
    // them) and the notice that the songs were updated has gone: it covers nothing after that.
    void AwaitCatalogRefresh() {
        ASSERT_TRUE(Until([&] {
            return PlayerProfile::AudioGroupsSynced() && PlayerProfile::AudioContentsSynced() &&
                   !ToastUp();
        })) << "the catalog refresh did not end";
    }

    static fs::path settingsFile() { return SourceDir() / "app/settings/desktop.json"; }
    fs::path prefs() const { return folder / "preferences.sqlite"; }

    static inline const std::string kLogin = "Menu/Screens/LoginMenu/";
    static inline const std::string kOthers = "Menu/Screens/LoginWithOthersMenu/";
    static inline const std::string kRegister = "Menu/Screens/RegisterMenu/";
    static inline const std::string kBox = "Menu/Boxes/Box_Message/Panel/";

    testing_support::TempFolder folder;
    app::ShellArt art;
    std::unique_ptr<devserver::DevServer> server;
    int port = 0;
    bool releaseBuild = true;
    std::string appKey;                                // "" keeps the settings file's
    std::function<void(ClientSettings&)> editSettings; // more changes to the settings file's
    std::optional<engine::HeadlessRunner> runner;
    std::optional<engine::ui::UiSystem> ui;
    std::unique_ptr<engine::HttpClient> http;
    app::MenuScene scene;
    devserver_test::LogCapture serverLog;

private:
    // What lives for one run of the program only.
    static void ForgetRun() { testing_support::ResetProcessState(); }
};

} // namespace signon_test
