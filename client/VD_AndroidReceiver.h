#pragma once
// What the Android plugin sends back: permission replies and SMS texts. They arrive on a Java
// thread; each text is handed to the main thread through the engine's main-thread queue and
// fired on the client event hub there, at the next frame. The plugin's static native methods
// (class VD_NativeWrapper::PluginClass) call these; tests call them directly.

#include <string>
#include <string_view>

class VD_AndroidReceiver {
public:
    // VD_Events::FireAndroidPermissionCallback with the reply as received.
    static void PermissionReply(std::string message);
    static void SMSReceived(std::string message);
    static void SMSSent(std::string message);
    static void VerificationCodeReceived(std::string message);

    // The prefix of the JNI entry points of PluginClass's native methods.
    static constexpr std::string_view JniPrefix = "Java_com_Halvery_Vondrel_Vondrel_";
};
