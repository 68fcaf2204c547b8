/*
 * Stands in for the Android side in memory: a lookup by the one known class name yields the shared
 * plugin, and started intents are appended to a list. One mutex guards the call counter and that
 * list, and their readers return copies taken under it.
 */
#include "engine/platform/SimulatedAndroidBridge.h"

namespace engine {

SimulatedAndroidBridge::SimulatedAndroidBridge(std::shared_ptr<SimulatedAndroidPlugin> plugin,
                                               std::string className)
    : plugin_(std::move(plugin)), className_(std::move(className)),
      activity_(std::make_shared<int>(0)) {}

std::shared_ptr<AndroidPlugin>
SimulatedAndroidBridge::GetPluginInstance(std::string_view className) {
    std::lock_guard lock(mutex_);
    // Counted before the name check, so a lookup that throws is counted too.
    ++instanceCalls_;
    if (className != className_)
        throw AndroidBridgeError("class \"" + std::string(className) + "\" not found");
    return plugin_;
}

AndroidActivity SimulatedAndroidBridge::CurrentActivity() {
    return activity_;
}

void SimulatedAndroidBridge::StartSendIntent(const SendIntent& intent) {
    std::lock_guard lock(mutex_);
    intents_.push_back(intent);
}

int SimulatedAndroidBridge::InstanceCalls() const {
    std::lock_guard lock(mutex_);
    return instanceCalls_;
}

std::vector<SendIntent> SimulatedAndroidBridge::Intents() const {
    std::lock_guard lock(mutex_);
    return intents_;
}

} // namespace engine
