/*
 * Serves as the desktop test double for the Android bridge. A plugin request is checked against
 * the one configured class name, and any other name throws. Send intents are only appended to a
 * list, and one mutex guards that list and the request counter.
 */
#include "tests/support/SimulatedAndroidBridge.h"

namespace testing_support {

SimulatedAndroidBridge::SimulatedAndroidBridge(std::shared_ptr<SimulatedAndroidPlugin> plugin,
                                               std::string className)
    : plugin_(std::move(plugin)), className_(std::move(className)),
      activity_(std::make_shared<int>(0)) {}

std::shared_ptr<engine::AndroidPlugin>
SimulatedAndroidBridge::GetPluginInstance(std::string_view className) {
    std::lock_guard lock(mutex_);
    // Counted before the name check, so a request that throws is included too.
    ++instanceCalls_;
    if (className != className_)
        throw engine::AndroidBridgeError("class \"" + std::string(className) + "\" not found");
    return plugin_;
}

engine::AndroidActivity SimulatedAndroidBridge::CurrentActivity() {
    return activity_;
}

void SimulatedAndroidBridge::StartSendIntent(const engine::SendIntent& intent) {
    std::lock_guard lock(mutex_);
    intents_.push_back(intent);
}

int SimulatedAndroidBridge::InstanceCalls() const {
    std::lock_guard lock(mutex_);
    return instanceCalls_;
}

std::vector<engine::SendIntent> SimulatedAndroidBridge::Intents() const {
    std::lock_guard lock(mutex_);
    return intents_;
}

} // namespace testing_support
