#pragma once
// The Android side through JNI, on the thread SDL attached to the Java VM.

#ifdef __ANDROID__

#include "engine/platform/AndroidBridge.h"

namespace engine {

class JniAndroidBridge : public AndroidBridge {
public:
    std::shared_ptr<AndroidPlugin> GetPluginInstance(std::string_view className) override;
    AndroidActivity CurrentActivity() override;
    void StartSendIntent(const SendIntent& intent) override;
};

} // namespace engine

#endif
