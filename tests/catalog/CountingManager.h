#pragma once
// The configuration manager as the app places it, counting the replies it has handled, and the
// steps the catalog tests take with it.

#include "catalog/CatalogLists.h"
#include "catalog/MyConfigurationsManager.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>

namespace catalog_test {

class CountingManager : public MyConfigurationsManager {
public:
    int replies = 0;
    int callbackAudioGroups(const engine::HttpResult& r) override {
        ++replies;
        return MyConfigurationsManager::callbackAudioGroups(r);
    }
    int callbackAudioContents(const engine::HttpResult& r) override {
        ++replies;
        return MyConfigurationsManager::callbackAudioContents(r);
    }
    int callbackConfigGame(const engine::HttpResult& r) override {
        ++replies;
        return MyConfigurationsManager::callbackConfigGame(r);
    }
    int callbackGlobalSettings(const engine::HttpResult& r) override {
        ++replies;
        return MyConfigurationsManager::callbackGlobalSettings(r);
    }
};

inline CountingManager* NewManager() {
    return engine::GameObject::Create("Configurations")->AddComponent<CountingManager>();
}

// The next start of the app: the lists empty and a new manager; the files and profile stay.
inline CountingManager* Restart(engine::HeadlessRunner& runner, CountingManager* manager) {
    CatalogLists::audioGroups.clear();
    CatalogLists::audioContents.clear();
    engine::GameObject::Destroy(manager->gameObject());
    runner.Step();
    engine::ForgetSceneSingletons();
    return NewManager();
}

// Frames until the manager has handled `count` replies in all and nothing is in flight (at most
// 20 s of wall time), then until the worker's parse results are in.
inline void Settle(engine::HeadlessRunner& runner, engine::HttpClient& http,
                   const CountingManager& manager, int count) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((manager.replies < count || http.inFlight() > 0) &&
           std::chrono::steady_clock::now() < until) {
        http.Wait(5);
        runner.Step();
    }
    ASSERT_GE(manager.replies, count) << "replies handled";
    runner.StepFrames(3);
    runner.loop().tasks().WaitIdle();
    runner.StepFrames(2);
}

} // namespace catalog_test
