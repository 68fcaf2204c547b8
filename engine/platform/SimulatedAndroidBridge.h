#pragma once
// The Android side for tests and demos on the desktop: hands out one simulated plugin for
// its class name and records the intents started.

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/SimulatedAndroidPlugin.h"

#include <mutex>

namespace engine {

class SimulatedAndroidBridge : public AndroidBridge {
public:
    SimulatedAndroidBridge(std::shared_ptr<SimulatedAndroidPlugin> plugin, std::string className);

    std::shared_ptr<AndroidPlugin> GetPluginInstance(std::string_view className) override;
    AndroidActivity CurrentActivity() override;
    void StartSendIntent(const SendIntent& intent) override;

    const std::shared_ptr<SimulatedAndroidPlugin>& Plugin() const { return plugin_; }
    int InstanceCalls() const;
    std::vector<SendIntent> Intents() const;

private:
    std::shared_ptr<SimulatedAndroidPlugin> plugin_;
    std::string className_;
    AndroidActivity activity_;
    mutable std::mutex mutex_;
    int instanceCalls_ = 0;
    std::vector<SendIntent> intents_;
};

} // namespace engine
