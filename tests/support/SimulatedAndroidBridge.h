#pragma once
// The Android side for tests and demos on the desktop: hands out one simulated plugin for
// its class name and records the intents started.

#include "engine/platform/AndroidBridge.h"
#include "tests/support/SimulatedAndroidPlugin.h"

#include <mutex>

namespace testing_support {

class SimulatedAndroidBridge : public engine::AndroidBridge {
public:
    SimulatedAndroidBridge(std::shared_ptr<SimulatedAndroidPlugin> plugin, std::string className);

    std::shared_ptr<engine::AndroidPlugin> GetPluginInstance(std::string_view className) override;
    engine::AndroidActivity CurrentActivity() override;
    void StartSendIntent(const engine::SendIntent& intent) override;

    const std::shared_ptr<SimulatedAndroidPlugin>& Plugin() const { return plugin_; }
    int InstanceCalls() const;
    std::vector<engine::SendIntent> Intents() const;

private:
    std::shared_ptr<SimulatedAndroidPlugin> plugin_;
    std::string className_;
    engine::AndroidActivity activity_;
    mutable std::mutex mutex_;
    int instanceCalls_ = 0;
    std::vector<engine::SendIntent> intents_;
};

} // namespace testing_support
