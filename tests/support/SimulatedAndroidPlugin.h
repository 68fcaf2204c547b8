#pragma once
// A stand-in for the Android plugin: methods answer what a test told them to, and every call
// is recorded. A method it was not told about fails as the real bridge would.

#include "engine/platform/AndroidBridge.h"

#include <functional>
#include <map>
#include <mutex>

namespace testing_support {

class SimulatedAndroidPlugin : public engine::AndroidPlugin {
public:
    // What a Java method returns; none stands for void or a null text.
    using Value = std::variant<std::monostate, std::string, bool, int32_t, double>;
    using Handler = std::function<Value(const std::vector<engine::BridgeArgument>&)>;

    struct CallRecord {
        std::string method;
        std::vector<engine::BridgeArgument> args;
    };

    void On(std::string method, Handler handler);
    void Returns(std::string method, Value value);
    // Forgets a method, so that calling it fails again.
    void Remove(const std::string& method);

    std::vector<CallRecord> Calls() const;
    std::vector<CallRecord> CallsOf(std::string_view method) const;

    void Call(std::string_view method, const std::vector<engine::BridgeArgument>& args) override;
    std::string CallText(std::string_view method,
                         const std::vector<engine::BridgeArgument>& args) override;
    bool CallBool(std::string_view method,
                  const std::vector<engine::BridgeArgument>& args) override;
    int32_t CallInt(std::string_view method,
                    const std::vector<engine::BridgeArgument>& args) override;
    double CallDouble(std::string_view method,
                      const std::vector<engine::BridgeArgument>& args) override;

private:
    Value invoke(std::string_view method, const std::vector<engine::BridgeArgument>& args);

    mutable std::mutex mutex_;
    std::map<std::string, Handler, std::less<>> handlers_;
    std::vector<CallRecord> calls_;
};

} // namespace testing_support
