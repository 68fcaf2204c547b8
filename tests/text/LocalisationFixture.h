#pragma once
// A fresh profile file, a headless world and a clean event bus for each localisation test; no
// network country unless a test gives one.

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Messenger.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/TempFolder.h"
#include "tests/support/state/StateReset.h"
#include "text/Localisation.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class LocalisationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PreferenceStore::UseFile(folder_ / "preferences.sqlite");
        testing_support::ResetProcessState();
        runner_.emplace(engine::HeadlessRunner::Options{.frameSeconds = 0.05});
    }
    void TearDown() override {
        runner_.reset();
        testing_support::ResetProcessState();
    }

    // The device's network country, as the native bridge would answer it.
    void InCountry(const std::string& country) {
        Localisation::networkCountry = [country] { return country; };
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
