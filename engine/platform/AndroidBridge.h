#pragma once
// The engine's bridge to the Android side: a Java plugin object reached by method name, the
// current activity, and the send intent. JNI on Android; tests install a simulated one.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One argument of a plugin call: a text, a boolean, a 64-bit float or an array of texts.
using BridgeArgument = std::variant<std::string, bool, double, std::vector<std::string>>;

// A failed call on the Android side: no plugin, no such method, or a Java exception.
class AndroidBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The plugin object. Each call is synchronous and returns when the Java method returns; a
// Java null text reads as empty.
class AndroidPlugin {
public:
    virtual ~AndroidPlugin() = default;
    virtual void Call(std::string_view method, const std::vector<BridgeArgument>& args) = 0;
    virtual std::string CallText(std::string_view method,
                                 const std::vector<BridgeArgument>& args) = 0;
    virtual bool CallBool(std::string_view method, const std::vector<BridgeArgument>& args) = 0;
    virtual int32_t CallInt(std::string_view method, const std::vector<BridgeArgument>& args) = 0;
    virtual double CallDouble(std::string_view method, const std::vector<BridgeArgument>& args) = 0;
};

// An activity handle; only the bridge that made it knows what it holds.
using AndroidActivity = std::shared_ptr<void>;

// An Android "send" intent. `streams` are the addresses of the stream extra.
struct SendIntent {
    std::string type;
    std::string subject;
    std::string text;
    std::vector<std::string> streams;
    bool chooser = false;
    std::string chooserText;
};

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    // Calls the class-level method "instance" of `className` and returns its result. The
    // class handle is released whether or not the call succeeds; a failure throws.
    virtual std::shared_ptr<AndroidPlugin> GetPluginInstance(std::string_view className) = 0;
    virtual AndroidActivity CurrentActivity() = 0;
    // Starts the intent from the current activity (through a chooser when asked).
    virtual void StartSendIntent(const SendIntent& intent) = 0;
};

} // namespace engine
