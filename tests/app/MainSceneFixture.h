#pragma once
// The main scene as the program builds it, headless, on the null audio device, with no network:
// a user signed in on an earlier run, so the sign-on box opens the main screen, and the catalog
// that run stored, which the start reads back from its files. Start and Stop are the program's
// start and end, so a test can start it again on the same profile and data.

#include "app/shell/MenuScene.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Automation.h"
#include "engine/ui/UiSystem.h"
#include "profile/PlayerProfile.h"
#include "shell/state/GlobalVariables.h"
#include "tests/profile/ProfileFixture.h"
#include "tests/support/OfflineClient.h"
#include "tests/support/StoredCatalog.h"
#include "tests/support/Tap.h"
#include "tests/support/TempFolder.h"
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class MainSceneFixture : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        std::string error;
        ASSERT_TRUE(app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) << error;
        PlayerProfile::Language("English");
        testing_support::OfflineClient::StoreSignIn();
        engine::Application::SetPersistentDataPath(dataDir.string());
        testing_support::StoreCatalog();
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    void TearDown() override { Stop(); }

    void Start() {
        runner.emplace();
        // The test's data folder (the catalog, offline caches), kept across a restart.
        engine::Application::SetPersistentDataPath(dataDir.string());
        audio = engine::AudioSystem::CreateNull(runner->loop());
        ui.emplace(runner->loop());
        client.emplace(runner->loop());
        scene = app::MenuScene::Build(art);
        // The sign-on box's authorize fails, and the stored sign-in opens the main screen.
        ASSERT_TRUE(client->RunUntil(*runner, [&] { return scene.mainMenu->bActive; }));
        runner->RunFor(1.0);
    }
    void Stop() {
        ui.reset();
        audio.reset();
        runner.reset();
        client.reset();
        // What lived for this run of the program only.
        testing_support::ResetProcessState();
    }

    // A press and release at the centre of an object on screen.
    void TapObject(const engine::GameObject* o) {
        testing_support::TapCentre(o, [this] { runner->Step(); });
    }
    void Tap(const std::string& path) { TapObject(runner->world().Find("Menu/" + path)); }

    testing_support::TempFolder data;
    std::filesystem::path dataDir = data.path(); // a test may choose another
    app::ShellArt art;
    std::optional<engine::HeadlessRunner> runner;
    std::unique_ptr<engine::AudioSystem> audio;
    std::optional<engine::ui::UiSystem> ui;
    std::optional<testing_support::OfflineClient> client;
    app::MenuScene scene;
};
