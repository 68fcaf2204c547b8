/*
 * Carries calls from C++ to Java objects through JNI and brings results and exceptions back. A
 * plugin is found through the activity's class loader and held by a global reference; each later
 * call on it builds a signature from the argument types, looks the method up, runs it and turns a
 * Java exception into a C++ one. Local references live in a frame that ends with the call, so
 * whatever outlives it is copied to C++ or made global. Sharing builds an Android intent step by
 * step and starts it from the activity.
 */
#ifdef __ANDROID__

#include "engine/platform/JniAndroidBridge.h"

#include "engine/platform/JniText.h"

#include <SDL_system.h>
#include <jni.h>

namespace engine {
namespace {

// A JNIEnv belongs to one thread, so it is asked for on each call and not kept in a member.
JNIEnv* env() {
    auto* e = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!e) throw AndroidBridgeError("no Java environment on this thread");
    return e;
}

// Releases every local reference made inside it, on every path.
class LocalFrame {
public:
    // When the push fails the constructor throws, so the destructor does not run and no frame of
    // an outer caller is popped by mistake.
    explicit LocalFrame(JNIEnv* e, jint capacity = 32) : env_(e) {
        if (env_->PushLocalFrame(capacity) != 0) throw AndroidBridgeError("out of Java memory");
    }
    // Popping is allowed while a Java exception is pending. The null argument means no reference
    // is carried out of the frame.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// Turns a pending Java exception into our error, clearing it.
void check(JNIEnv* e, std::string_view what) {
    if (!e->ExceptionCheck()) return;
    jthrowable thrown = e->ExceptionOccurred();
    // Cleared before the calls below, since JNI forbids most functions while an exception is
    // pending. The local reference in thrown stays valid.
    e->ExceptionClear();
    std::string message = std::string(what) + " failed";
    if (thrown) {
        jclass cls = e->GetObjectClass(thrown);
        jmethodID toString = e->GetMethodID(cls, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto text = static_cast<jstring>(e->CallObjectMethod(thrown, toString));
            // toString is Java code and may throw as well; the message then stays at the plain
            // "failed" form, and the second exception is cleared so that it does not leak into the
            // next JNI call.
            if (!e->ExceptionCheck() && text) message += ": " + FromJava(e, text);
            e->ExceptionClear();
        }
    }
    throw AndroidBridgeError(message);
}

jstring text(JNIEnv* e, std::string_view s) {
    return ToJava(e, s);
}

std::string slashed(std::string_view className) {
    std::string out(className);
    for (char& c : out)
        if (c == '.') c = '/';
    return out;
}

// The signature of the arguments and the Java values that carry them.
std::string argumentsSignature(JNIEnv* e, const std::vector<BridgeArgument>& args,
                               std::vector<jvalue>& values) {
    // Java finds a method by its exact signature: a text, a boolean and a number with result "V"
    // give (Ljava/lang/String;ZD)V. A number goes as D, so a Java method declared with an int or a
    // float there is not found.
    std::string sig = "(";
    for (const auto& arg : args) {
        jvalue v{};
        if (auto* s = std::get_if<std::string>(&arg)) {
            v.l = text(e, *s);
            sig += "Ljava/lang/String;";
        } else if (auto* b = std::get_if<bool>(&arg)) {
            v.z = *b ? JNI_TRUE : JNI_FALSE;
            sig += "Z";
        } else if (auto* d = std::get_if<double>(&arg)) {
            v.d = *d;
            sig += "D";
        } else {
            // What is left must be the list of texts. A new alternative in BridgeArgument needs
            // its own branch above, or std::get throws here.
            const auto& list = std::get<std::vector<std::string>>(arg);
            // String is a system class, so FindClass finds it on a thread attached from native
            // code too.
            jclass stringClass = e->FindClass("java/lang/String");
            jobjectArray array =
                e->NewObjectArray(static_cast<jsize>(list.size()), stringClass, nullptr);
            for (size_t i = 0; i < list.size(); ++i)
                e->SetObjectArrayElement(array, static_cast<jsize>(i), text(e, list[i]));
            v.l = array;
            sig += "[Ljava/lang/String;";
        }
        values.push_back(v);
    }
    return sig + ")";
}

class JniPlugin : public AndroidPlugin {
    template <typename F>
    auto run(std::string_view method, const std::vector<BridgeArgument>& args, const char* result,
             F call) {
        JNIEnv* e = env();
        // Opened before the arguments are built, because the Java strings and arrays in values are
        // local references that must live until the method has returned. Three arguments ask for
        // room for 22 references.
        LocalFrame frame(e, static_cast<jint>(16 + 2 * args.size()));
        std::vector<jvalue> values;
        std::string sig = argumentsSignature(e, args, values) + result;
        jclass cls = e->GetObjectClass(object_);
        jmethodID m = e->GetMethodID(cls, std::string(method).c_str(), sig.c_str());
        // A failed lookup gives a null method id and a pending exception; stopping here keeps that
        // id out of the call. The signature in the message shows which overload was wanted.
        check(e, "looking up \"" + std::string(method) + sig + "\"");
        // The result is already a C++ value, so it outlives the frame. After a Java exception it
        // means nothing, and the check below throws before it is returned.
        auto out = call(e, object_, m, values.data());
        check(e, "calling \"" + std::string(method) + "\"");
        return out;
    }

public:
    // Takes over a global reference, which the destructor deletes. A local one would be dead once
    // the frame that made it is popped.
    explicit JniPlugin(jobject global) : object_(global) {}
    ~JniPlugin() override {
        // Asks SDL directly because env() throws, and an exception leaving a destructor ends the
        // program.
        if (JNIEnv* e = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv())) e->DeleteGlobalRef(object_);
    }

    void Call(std::string_view method, const std::vector<BridgeArgument>& args) override {
        run(method, args, "V", [](JNIEnv* e, jobject o, jmethodID m, const jvalue* v) {
            e->CallVoidMethodA(o, m, v);
            // A dummy value: run keeps the result in a variable, which cannot be void.
            return 0;
        });
    }
    std::string CallText(std::string_view method,
                         const std::vector<BridgeArgument>& args) override {
        return run(method, args, "Ljava/lang/String;",
                   [](JNIEnv* e, jobject o, jmethodID m, const jvalue* v) {
                       auto s = static_cast<jstring>(e->CallObjectMethodA(o, m, v));
                       // With an exception pending the text is not read; the empty string only
                       // fills the place until run throws.
                       return e->ExceptionCheck() ? std::string() : FromJava(e, s);
                   });
    }
    bool CallBool(std::string_view method, const std::vector<BridgeArgument>& args) override {
        return run(method, args, "Z", [](JNIEnv* e, jobject o, jmethodID m, const jvalue* v) {
            return e->CallBooleanMethodA(o, m, v) == JNI_TRUE;
        });
    }
    int32_t CallInt(std::string_view method, const std::vector<BridgeArgument>& args) override {
        return run(method, args, "I", [](JNIEnv* e, jobject o, jmethodID m, const jvalue* v) {
            return static_cast<int32_t>(e->CallIntMethodA(o, m, v));
        });
    }
    double CallDouble(std::string_view method, const std::vector<BridgeArgument>& args) override {
        return run(method, args, "D", [](JNIEnv* e, jobject o, jmethodID m, const jvalue* v) {
            return static_cast<double>(e->CallDoubleMethodA(o, m, v));
        });
    }

private:
    jobject object_;
};

} // namespace

std::shared_ptr<AndroidPlugin> JniAndroidBridge::GetPluginInstance(std::string_view className) {
    JNIEnv* e = env();
    LocalFrame frame(e);
    // A thread attached from native code sees only the system classes through FindClass; the
    // plugin is found through the activity's class loader.
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    check(e, "getting the activity");
    jclass activityClass = e->GetObjectClass(activity);
    jmethodID getLoader =
        e->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = e->CallObjectMethod(activity, getLoader);
    check(e, "getting the class loader");
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // loadClass wants the dotted name as given, while the signature below needs slashes.
    auto cls = static_cast<jclass>(e->CallObjectMethod(loader, loadClass, text(e, className)));
    check(e, "finding class " + std::string(className));
    // For com.example.Share this is ()Lcom/example/Share; so the Java method must be declared to
    // return its own class, not a base class or an interface.
    std::string sig = "()L" + slashed(className) + ";";
    jmethodID instance = e->GetStaticMethodID(cls, "instance", sig.c_str());
    check(e, "looking up " + std::string(className) + ".instance");
    jobject object = e->CallStaticObjectMethod(cls, instance);
    check(e, "calling " + std::string(className) + ".instance");
    if (!object) throw AndroidBridgeError(std::string(className) + ".instance gave none");
    // Made global while the frame is still open; the local reference ends with this function.
    return std::make_shared<JniPlugin>(e->NewGlobalRef(object));
}

AndroidActivity JniAndroidBridge::CurrentActivity() {
    JNIEnv* e = env();
    auto local = static_cast<jobject>(SDL_AndroidGetActivity());
    check(e, "getting the activity");
    jobject global = e->NewGlobalRef(local);
    // There is no LocalFrame here, so the local reference is released by hand once the global one
    // exists.
    e->DeleteLocalRef(local);
    // The last copy of the handle may be dropped on another thread, so the deleter asks for that
    // thread's environment and does not capture this one.
    return AndroidActivity(global, [](void* p) {
        if (JNIEnv* en = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()))
            en->DeleteGlobalRef(static_cast<jobject>(p));
    });
}

void JniAndroidBridge::StartSendIntent(const SendIntent& intent) {
    JNIEnv* e = env();
    // Each stream needs two references, its text and its Uri, on top of the fixed ones: three
    // streams ask for 38.
    LocalFrame frame(e, static_cast<jint>(32 + 2 * intent.streams.size()));
    jclass intentClass = e->FindClass("android/content/Intent");
    jclass uriClass = e->FindClass("android/net/Uri");
    jmethodID create = e->GetMethodID(intentClass, "<init>", "(Ljava/lang/String;)V");
    jobject i = e->NewObject(intentClass, create, text(e, "android.intent.action.SEND"));
    check(e, "making the send intent");
    jmethodID setType =
        e->GetMethodID(intentClass, "setType", "(Ljava/lang/String;)Landroid/content/Intent;");
    jmethodID putText = e->GetMethodID(
        intentClass, "putExtra", "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;");
    // setType and putExtra return the intent itself. Those results are ignored, and the extra
    // local references go with the frame.
    e->CallObjectMethod(i, setType, text(e, intent.type));
    e->CallObjectMethod(i, putText, text(e, "android.intent.extra.SUBJECT"),
                        text(e, intent.subject));
    e->CallObjectMethod(i, putText, text(e, "android.intent.extra.TEXT"), text(e, intent.text));
    check(e, "filling the send intent");

    jmethodID parse =
        e->GetStaticMethodID(uriClass, "parse", "(Ljava/lang/String;)Landroid/net/Uri;");
    // Without streams neither branch runs, and the intent goes out without a stream extra.
    if (intent.streams.size() == 1) {
        jmethodID putParcelable =
            e->GetMethodID(intentClass, "putExtra",
                           "(Ljava/lang/String;Landroid/os/Parcelable;)Landroid/content/Intent;");
        jobject uri = e->CallStaticObjectMethod(uriClass, parse, text(e, intent.streams[0]));
        e->CallObjectMethod(i, putParcelable, text(e, "android.intent.extra.STREAM"), uri);
    } else if (!intent.streams.empty()) {
        jclass listClass = e->FindClass("java/util/ArrayList");
        jobject list = e->NewObject(listClass, e->GetMethodID(listClass, "<init>", "()V"));
        // Java generics are erased at run time, so add is looked up with a plain Object parameter.
        jmethodID add = e->GetMethodID(listClass, "add", "(Ljava/lang/Object;)Z");
        for (const auto& s : intent.streams)
            e->CallBooleanMethod(list, add, e->CallStaticObjectMethod(uriClass, parse, text(e, s)));
        jmethodID putList =
            e->GetMethodID(intentClass, "putParcelableArrayListExtra",
                           "(Ljava/lang/String;Ljava/util/ArrayList;)Landroid/content/Intent;");
        e->CallObjectMethod(i, putList, text(e, "android.intent.extra.STREAM"), list);
    }
    check(e, "adding the stream");

    jobject toStart = i;
    if (intent.chooser) {
        jmethodID createChooser = e->GetStaticMethodID(
            intentClass, "createChooser",
            "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;");
        // The chooser is an intent of its own that carries the first one inside, so it is the one
        // to start. Its title parameter is declared as CharSequence, and the lookup must name that
        // type although a String is passed.
        toStart =
            e->CallStaticObjectMethod(intentClass, createChooser, i, text(e, intent.chooserText));
        check(e, "making the chooser");
    }
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    jclass activityClass = e->GetObjectClass(activity);
    jmethodID start = e->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V");
    e->CallVoidMethod(activity, start, toStart);
    // An intent that no app can take surfaces here as an AndroidBridgeError. Success means the
    // start was requested, not that the user has shared anything.
    check(e, "starting the send intent");
}

} // namespace engine

#endif
