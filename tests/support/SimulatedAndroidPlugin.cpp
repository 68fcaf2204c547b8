/*
 * Scripts a plugin's answers and logs the calls made to it. Tests register handlers by method
 * name. The typed Call methods all go through invoke, which logs the call, finds the handler and
 * runs it, and the result is then checked against the type the caller asked for. One mutex guards
 * both the handler map and the log.
 */
#include "tests/support/SimulatedAndroidPlugin.h"

namespace testing_support {
namespace {

// The case numbers follow the order of the alternatives in Value, so reordering that variant means
// changing these too.
const char* kindName(const SimulatedAndroidPlugin::Value& v) {
    switch (v.index()) {
    case 0:
        return "nothing";
    case 1:
        return "a text";
    case 2:
        return "a boolean";
    case 3:
        return "an integer";
    default:
        return "a float";
    }
}

template <typename T>
T expect(std::string_view method, const SimulatedAndroidPlugin::Value& v, const char* wanted) {
    // Only the exact alternative matches and nothing is converted: after Returns("m", 3),
    // CallDouble("m") throws, saying it returned an integer, not a float.
    if (const T* value = std::get_if<T>(&v)) return *value;
    throw engine::AndroidBridgeError("method \"" + std::string(method) + "\" returned " +
                                     kindName(v) + ", not " + wanted);
}

} // namespace

void SimulatedAndroidPlugin::On(std::string method, Handler handler) {
    std::lock_guard lock(mutex_);
    // Assignment replaces an earlier handler for the same name.
    handlers_[std::move(method)] = std::move(handler);
}

void SimulatedAndroidPlugin::Returns(std::string method, Value value) {
    On(std::move(method), [value](const std::vector<engine::BridgeArgument>&) { return value; });
}

void SimulatedAndroidPlugin::Remove(const std::string& method) {
    std::lock_guard lock(mutex_);
    handlers_.erase(method);
}

std::vector<SimulatedAndroidPlugin::CallRecord> SimulatedAndroidPlugin::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<SimulatedAndroidPlugin::CallRecord>
SimulatedAndroidPlugin::CallsOf(std::string_view method) const {
    std::lock_guard lock(mutex_);
    std::vector<CallRecord> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

SimulatedAndroidPlugin::Value
SimulatedAndroidPlugin::invoke(std::string_view method,
                               const std::vector<engine::BridgeArgument>& args) {
    // The handler is copied under the lock but run after it is released. The mutex is not
    // recursive, so a handler that calls On or Calls on this plugin would otherwise deadlock.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Logged before the lookup, so calls to unknown methods appear as well.
        calls_.push_back({std::string(method), args});
        auto it = handlers_.find(method);
        if (it == handlers_.end())
            throw engine::AndroidBridgeError("no method \"" + std::string(method) +
                                             "\" on the plugin");
        handler = it->second;
    }
    // An empty std::function would throw when called; here it answers with none.
    return handler ? handler(args) : Value{};
}

void SimulatedAndroidPlugin::Call(std::string_view method,
                                  const std::vector<engine::BridgeArgument>& args) {
    invoke(method, args);
}

std::string SimulatedAndroidPlugin::CallText(std::string_view method,
                                             const std::vector<engine::BridgeArgument>& args) {
    Value v = invoke(method, args);
    if (std::holds_alternative<std::monostate>(v)) return ""; // a Java null
    return expect<std::string>(method, v, "a text");
}

bool SimulatedAndroidPlugin::CallBool(std::string_view method,
                                      const std::vector<engine::BridgeArgument>& args) {
    return expect<bool>(method, invoke(method, args), "a boolean");
}

int32_t SimulatedAndroidPlugin::CallInt(std::string_view method,
                                        const std::vector<engine::BridgeArgument>& args) {
    return expect<int32_t>(method, invoke(method, args), "an integer");
}

double SimulatedAndroidPlugin::CallDouble(std::string_view method,
                                          const std::vector<engine::BridgeArgument>& args) {
    return expect<double>(method, invoke(method, args), "a float");
}

} // namespace testing_support
