#pragma once
// A fresh profile file, a headless world and a clean event bus for each localisation test; the
// native bridge answers off Android unless a test installs the simulated plugin.

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Messenger.h"
#include "engine/platform/SimulatedAndroidBridge.h"
#include "engine/platform/VD_NativeWrapper.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/TempFolder.h"
#include "text/Localisation.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class LocalisationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PreferenceStore::UseFile(folder_ / "preferences.sqlite");
        engine::Messenger::Cleanup();
        VD_NativeWrapper::InstallBridge(nullptr);
        VD_NativeWrapper::Reset();
        VD_NativeWrapper::SetFallbacks({});
        runner_.emplace(engine::HeadlessRunner::Options{.frameSeconds = 0.05});
    }
    void TearDown() override {
        runner_.reset();
        engine::Messenger::Cleanup();
        VD_NativeWrapper::InstallBridge(nullptr);
        VD_NativeWrapper::Reset();
    }

    // The device's network country, answered by the simulated Android plugin.
    void OnAndroidInCountry(const std::string& country) {
        auto plugin = std::make_shared<engine::SimulatedAndroidPlugin>();
        plugin->Returns("Initialise", {});
        plugin->Returns("GetNetworkCountryISO", country);
        VD_NativeWrapper::InstallBridge(std::make_shared<engine::SimulatedAndroidBridge>(
            plugin, std::string(VD_NativeWrapper::PluginClass)));
        VD_NativeWrapper::Initialise("lorra_venn", "lorra_venn");
    }

    Localisation* Make(std::string app, std::string platform = {}) {
        auto* o = engine::GameObject::Create("Localisation");
        return o->AddComponent<Localisation>(std::move(app), std::move(platform));
    }

    // A restart of the app: the store reopened, a new world.
    void Restart() {
        runner_.reset();
        engine::PreferenceStore::UseFile(folder_ / "preferences.sqlite");
        runner_.emplace(engine::HeadlessRunner::Options{.frameSeconds = 0.05});
    }

    engine::HeadlessRunner& runner() { return *runner_; }

private:
    testing_support::TempFolder folder_;
    std::optional<engine::HeadlessRunner> runner_;
};
