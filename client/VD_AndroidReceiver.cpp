/*
 * Carries texts from the Android plugin to the listeners of the client event hub. A JNI entry
 * point, called on a Java thread, turns the Java string into a std::string and passes it to the
 * matching receiver method, which queues a call for the main thread to make later. Apart from the
 * entry points the code builds on other platforms too, so the receiver methods can be called
 * without Java. A text that comes while there is no main-thread queue is dropped with a warning.
 */
#include "client/VD_AndroidReceiver.h"

#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "engine/core/Log.h"
#include "engine/tasks/MainThreadQueue.h"

#include <exception>
#include <utility>

namespace {

// "Java_" + the class name with "." as "_" (a "_" of the name escaped as "_1") + "_".
constexpr bool IsJniPrefixOf(std::string_view className, std::string_view prefix) {
    // For the class name a.b_c the accepted prefix is Java_a_b_1c_. Each expected piece is cut off
    // the front of rest, so only the closing _ may be left at the end.
    constexpr std::string_view head = "Java_";
    if (prefix.substr(0, head.size()) != head) return false;
    std::string_view rest = prefix.substr(head.size());
    for (char c : className) {
        std::string_view want = c == '.' ? "_" : c == '_' ? "_1" : std::string_view(&c, 1);
        if (rest.substr(0, want.size()) != want) return false;
        rest.remove_prefix(want.size());
    }
    return rest == "_";
}
// Changing the plugin's class or the prefix alone stops the build here. The entry points below
// spell their names out by hand and have to follow the same prefix, since Java looks them up by
// name.
static_assert(IsJniPrefixOf(VD_NativeWrapper::PluginClass, VD_AndroidReceiver::JniPrefix),
              "the JNI entry points must be named after the plugin's class");

// Any thread: the event is fired on the main thread at the next frame.
void fireOnMainThread(std::string_view what, void (*fire)(const std::string&),
                      std::string message) {
    engine::MainThreadQueue* queue = engine::MainThreadQueue::Current();
    if (!queue) {
        // The texts may hold codes: only the kind is logged.
        engine::Log::Warning("Android " + std::string(what) +
                             " dropped: the frame loop is not running");
        return;
    }
    // The closure owns the text, because the caller's string is gone by the time the queue runs
    // it.
    queue->Post([fire, message = std::move(message)] { fire(message); });
}

void firePermissionReply(const std::string& message) {
    VD_Events::FireAndroidPermissionCallback(message);
}

} // namespace

void VD_AndroidReceiver::PermissionReply(std::string message) {
    fireOnMainThread("permission reply", &firePermissionReply, std::move(message));
}

void VD_AndroidReceiver::SMSReceived(std::string message) {
    fireOnMainThread("received SMS", &VD_Events::FireSMSReceived, std::move(message));
}

void VD_AndroidReceiver::SMSSent(std::string message) {
    fireOnMainThread("sent SMS", &VD_Events::FireSMSSent, std::move(message));
}

void VD_AndroidReceiver::VerificationCodeReceived(std::string message) {
    fireOnMainThread("verification code", &VD_Events::FireVerificationCodeReceived,
                     std::move(message));
}

#ifdef __ANDROID__

#include "engine/platform/JniText.h"

#include <jni.h>

namespace {

// Nothing may be thrown back into Java.
template <class Receive>
void receive(JNIEnv* env, jstring message, Receive fn) {
    try {
        // The text is converted before this call returns, on the Java thread itself: env belongs
        // to that thread, and message is a local reference that ends with the native call. A
        // conversion that throws is caught here as well.
        fn(engine::FromJava(env, message));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("An Android message could not be taken: ") + e.what());
    } catch (...) {
        engine::Log::Error("An Android message could not be taken");
    }
}

} // namespace

// The plugin declares them as: private static native void onPermissionReply(String message);
// and so on.
extern "C" JNIEXPORT void JNICALL
Java_com_Halvery_Vondrel_Vondrel_onPermissionReply(JNIEnv* env, jclass, jstring message) {
    receive(env, message, &VD_AndroidReceiver::PermissionReply);
}

extern "C" JNIEXPORT void JNICALL Java_com_Halvery_Vondrel_Vondrel_onSMSReceived(JNIEnv* env,
                                                                                 jclass,
                                                                                 jstring message) {
    receive(env, message, &VD_AndroidReceiver::SMSReceived);
}

extern "C" JNIEXPORT void JNICALL Java_com_Halvery_Vondrel_Vondrel_onSMSSent(JNIEnv* env, jclass,
                                                                             jstring message) {
    receive(env, message, &VD_AndroidReceiver::SMSSent);
}

extern "C" JNIEXPORT void JNICALL
Java_com_Halvery_Vondrel_Vondrel_onVerificationCodeReceived(JNIEnv* env, jclass, jstring message) {
    receive(env, message, &VD_AndroidReceiver::VerificationCodeReceived);
}

#endif
