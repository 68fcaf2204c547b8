#pragma once
// Calls into the platform's Android plugin by method name. Off Android every call returns
// its fixed fallback without touching the plugin, so callers use it everywhere.

#include "engine/platform/AndroidBridge.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VD_NativeWrapper {
public:
    // The Java class whose "instance" is the plugin.
    static constexpr std::string_view PluginClass = "com.Halvery.Vondrel.Vondrel";

    // Fallbacks that come from the client configuration; it installs its own values.
    struct Fallbacks {
        std::string simulatedDeviceID = "123456";
        std::string locale = "mm";
        std::string curVersion = "1.0";
        double curBundleVersion = 1.0;
    };
    static void SetFallbacks(Fallbacks fallbacks);
    static Fallbacks GetFallbacks();

    // The Android side. Installed at start on Android; none on the desktop, where every call
    // takes its fallback. Tests install a simulated bridge to run the Android branches.
    static void InstallBridge(std::shared_ptr<engine::AndroidBridge> bridge);
    static bool IsAndroid();

    // Fetches the plugin, keeps the activity and both values, and calls the plugin's
    // "Initialise". Does nothing off Android; a failure on Android reaches the caller.
    static void Initialise(std::string_view gcmProjectID, std::string_view appTitle);

    static std::string IMEI();
    static std::string PhoneNum();
    static std::string DeviceID();
    static std::string SimSerial();
    static std::string NetworkCountryISO();
    static std::string SimCountryISO();
    static std::string SoftwareVersion();
    static std::string PhoneType();
    static std::string BundleID();
    static std::string GetCurAppVersion();
    static double GetCurAppBundleVersion();
    static std::string GetLaunchedURL();

    static int32_t GetPermissionStatus(std::string_view permission);
    static int32_t CheckSelfPermission();
    static int32_t RequestPermission(std::string_view permission);
    // The names are sent as one text, one after another without separator.
    static int32_t RequestPermissions(const std::vector<std::string>& permissions);
    static bool ShouldShowRequestPermissionRationale(std::string_view permission);
    static void GotoAppSettings();

    static void CallPhone(std::string_view phNo, bool forceDial);
    static bool IsAppInstalled(std::string_view bundleID);
    static void LaunchApplication(std::string_view bundleID);
    static void ShowDashboard(std::string_view key, std::string_view value);
    static void ComposeEmail(std::string_view emailAddress, std::string_view subject);

    // A send intent started from the current activity: the stream is `url` when given, else
    // each of `filePaths` as a file address.
    static void Share(std::string_view body, std::string_view subject, std::string_view url,
                      const std::vector<std::string>& filePaths, std::string_view mimeType,
                      bool chooser, std::string_view chooserText);

    // Generic call forms, open to any plugin method.
    static void Call(std::string_view method, std::vector<engine::BridgeArgument> args = {});
    // An empty text from the plugin gives the fallback too.
    static std::string CallString(std::string_view method, std::string_view fallback,
                                  std::vector<engine::BridgeArgument> args = {});
    static bool CallBool(std::string_view method, std::vector<engine::BridgeArgument> args = {});
    static int32_t CallInt(std::string_view method, std::vector<engine::BridgeArgument> args = {});
    static double CallDouble(std::string_view method,
                             std::vector<engine::BridgeArgument> args = {});
    // A text from one text argument; "1.0" off Android.
    static std::string CallStringWithArgument(std::string_view method, std::string_view argument);

    // What the last Initialise kept.
    static std::string gcmProjectID();
    static std::string appTitle();
    static std::shared_ptr<engine::AndroidPlugin> androidPlugin();
    static engine::AndroidActivity activity();

    // Forgets the plugin, the activity and the kept values (tests start clean with it).
    static void Reset();
};
