/*
 * Forwards calls by method name to an Android plugin, or answers with a fallback when no bridge is
 * installed. Initialise must run first on Android: it fetches the plugin through the bridge and
 * stores it in one shared State, and the generic Call forms then look it up there. The named
 * operations are mostly thin wrappers over those forms. One mutex guards the State and is held
 * just while fields are read or written, so bridge and plugin calls run outside it.
 */
#include "client/VD_NativeWrapper.h"

#include <mutex>

#ifdef __ANDROID__
#include "engine/platform/JniAndroidBridge.h"
#endif

namespace {

using engine::BridgeArgument;

// Everything the class remembers. The mutex is not recursive, so code holding it must not call
// bridge(), plugin(), fallbacks() or a public method that locks.
struct State {
    std::mutex mutex;
    std::shared_ptr<engine::AndroidBridge> bridge;
    std::shared_ptr<engine::AndroidPlugin> plugin;
    engine::AndroidActivity activity;
    std::string gcmProjectID;
    std::string appTitle;
    VD_NativeWrapper::Fallbacks fallbacks;
};

// Built on first use, which makes it usable from other static initialisers. The reference is
// handed out unlocked; callers lock the mutex before they touch a field.
State& state() {
    static State s;
#ifdef __ANDROID__
    // On the device the JNI bridge is there from the start.
    static bool installed = (s.bridge = std::make_shared<engine::JniAndroidBridge>(), true);
    (void)installed;
#endif
    return s;
}

// Returns a shared copy, so the bridge stays alive for the caller even if InstallBridge replaces
// it meanwhile.
std::shared_ptr<engine::AndroidBridge> bridge() {
    std::lock_guard lock(state().mutex);
    return state().bridge;
}

// The plugin for a call on Android; calling before Initialise is the bridge's failure.
std::shared_ptr<engine::AndroidPlugin> plugin(std::string_view method) {
    std::shared_ptr<engine::AndroidPlugin> p;
    {
        std::lock_guard lock(state().mutex);
        p = state().plugin;
    }
    // Reached on Android before a successful Initialise, and again after Reset or InstallBridge.
    // The method name is there just for the message.
    if (!p)
        throw engine::AndroidBridgeError("Android plugin not initialised; cannot call \"" +
                                         std::string(method) + "\"");
    return p;
}

VD_NativeWrapper::Fallbacks fallbacks() {
    std::lock_guard lock(state().mutex);
    return state().fallbacks;
}

} // namespace

void VD_NativeWrapper::SetFallbacks(Fallbacks f) {
    std::lock_guard lock(state().mutex);
    state().fallbacks = std::move(f);
}

VD_NativeWrapper::Fallbacks VD_NativeWrapper::GetFallbacks() {
    std::lock_guard lock(state().mutex);
    return state().fallbacks;
}

// The plugin and activity came from the previous bridge, so they are dropped and Initialise has to
// run again. The project ID and title stay. A null bridge switches all calls to their fallbacks.
void VD_NativeWrapper::InstallBridge(std::shared_ptr<engine::AndroidBridge> b) {
    std::lock_guard lock(state().mutex);
    state().bridge = std::move(b);
    state().plugin.reset();
    state().activity.reset();
}

bool VD_NativeWrapper::IsAndroid() {
    return bridge() != nullptr;
}

void VD_NativeWrapper::Initialise(std::string_view gcmProjectID, std::string_view appTitle) {
    auto b = bridge();
    if (!b) return;
    auto p = b->GetPluginInstance(PluginClass);
    auto activity = b->CurrentActivity();
    {
        // Stored before the plugin is checked: if it is missing, the activity and both texts are
        // still kept, and later calls fail in plugin().
        std::lock_guard lock(state().mutex);
        state().plugin = p;
        state().activity = std::move(activity);
        state().gcmProjectID = gcmProjectID;
        state().appTitle = appTitle;
    }
    if (!p) throw engine::AndroidBridgeError("the Android plugin's \"instance\" gave none");
    // Uses the local pointer with the lock released, so the plugin may call back into this class.
    // If this call throws, the plugin stays stored.
    p->Call("Initialise", {std::string(gcmProjectID), std::string(appTitle)});
}

// Off Android this returns before plugin() is asked, so a missing Initialise goes unnoticed there
// and throws on the device.
void VD_NativeWrapper::Call(std::string_view method, std::vector<BridgeArgument> args) {
    if (!IsAndroid()) return;
    plugin(method)->Call(method, args);
}

std::string VD_NativeWrapper::CallString(std::string_view method, std::string_view fallback,
                                         std::vector<BridgeArgument> args) {
    if (!IsAndroid()) return std::string(fallback);
    std::string value = plugin(method)->CallText(method, args);
    // An empty answer is treated like no answer, so a caller cannot tell the two apart.
    return value.empty() ? std::string(fallback) : value;
}

bool VD_NativeWrapper::CallBool(std::string_view method, std::vector<BridgeArgument> args) {
    if (!IsAndroid()) return false;
    return plugin(method)->CallBool(method, args);
}

// A 0 may come from the plugin or mean there is no bridge; a caller that needs the difference has
// to ask IsAndroid().
int32_t VD_NativeWrapper::CallInt(std::string_view method, std::vector<BridgeArgument> args) {
    if (!IsAndroid()) return 0;
    return plugin(method)->CallInt(method, args);
}

// The fallback is 1.0 rather than 0, unlike CallInt.
double VD_NativeWrapper::CallDouble(std::string_view method, std::vector<BridgeArgument> args) {
    if (!IsAndroid()) return 1.0;
    return plugin(method)->CallDouble(method, args);
}

// The "1.0" also replaces an empty answer on Android, because the call goes through CallString.
std::string VD_NativeWrapper::CallStringWithArgument(std::string_view method,
                                                     std::string_view argument) {
    return CallString(method, "1.0", {std::string(argument)});
}

std::string VD_NativeWrapper::IMEI() {
    return CallString("GetIMEI", "");
}
std::string VD_NativeWrapper::PhoneNum() {
    return CallString("GetPhoneNum", "");
}
// The configured ID stands in off Android and also when the plugin answers with an empty text.
// fallbacks() has released the lock before CallString takes it.
std::string VD_NativeWrapper::DeviceID() {
    return CallString("GetDeviceID", fallbacks().simulatedDeviceID);
}
std::string VD_NativeWrapper::SimSerial() {
    return CallString("GetSimSerial", "");
}
// The configured locale replaces an empty country here and in SimCountryISO.
std::string VD_NativeWrapper::NetworkCountryISO() {
    return CallString("GetNetworkCountryISO", fallbacks().locale);
}
std::string VD_NativeWrapper::SimCountryISO() {
    return CallString("GetSimCountryISO", fallbacks().locale);
}
std::string VD_NativeWrapper::SoftwareVersion() {
    return CallString("GetSoftwareVersion", "");
}
std::string VD_NativeWrapper::PhoneType() {
    return CallString("GetPhoneType", "");
}
std::string VD_NativeWrapper::BundleID() {
    return CallString("GetCurAppBundleID", "1.0");
}

// The version operations pass the plugin's text on, even when it is empty.
std::string VD_NativeWrapper::GetCurAppVersion() {
    if (!IsAndroid()) return fallbacks().curVersion;
    // The plugin is asked for the bundle ID first and then for that bundle's version. BundleID()
    // goes through CallString, so an empty ID is sent on as "1.0".
    std::string bundle = BundleID();
    return plugin("GetCurAppVersion")->CallText("GetCurAppVersion", {bundle});
}

// Same two steps as GetCurAppVersion, but the number is returned as the plugin gives it.
double VD_NativeWrapper::GetCurAppBundleVersion() {
    if (!IsAndroid()) return fallbacks().curBundleVersion;
    std::string bundle = BundleID();
    return plugin("GetCurAppVersionCode")->CallDouble("GetCurAppVersionCode", {bundle});
}

std::string VD_NativeWrapper::GetLaunchedURL() {
    return CallString("GetLaunchedURL", "");
}

int32_t VD_NativeWrapper::GetPermissionStatus(std::string_view permission) {
    return CallInt("GetPermissionStatus", {std::string(permission)});
}
int32_t VD_NativeWrapper::CheckSelfPermission() {
    return CallInt("CheckSelfPermission");
}
int32_t VD_NativeWrapper::RequestPermission(std::string_view permission) {
    return CallInt("RequestPermission", {std::string(permission)});
}
int32_t VD_NativeWrapper::RequestPermissions(const std::vector<std::string>& permissions) {
    std::string joined;
    for (const auto& p : permissions) joined += p;
    return CallInt("RequestPermissions", {joined});
}
bool VD_NativeWrapper::ShouldShowRequestPermissionRationale(std::string_view permission) {
    return CallBool("ShouldShowRequestPermissionRationale", {std::string(permission)});
}
void VD_NativeWrapper::GotoAppSettings() {
    Call("GotoAppSettings");
}

// The views are copied into std::string here and in the calls below, so the arguments own their
// text.
void VD_NativeWrapper::CallPhone(std::string_view phNo, bool forceDial) {
    Call("CallPhone", {std::string(phNo), forceDial});
}
bool VD_NativeWrapper::IsAppInstalled(std::string_view bundleID) {
    return CallBool("IsAppInstalled", {std::string(bundleID)});
}
void VD_NativeWrapper::LaunchApplication(std::string_view bundleID) {
    Call("LaunchApplication", {std::string(bundleID)});
}
void VD_NativeWrapper::ShowDashboard(std::string_view key, std::string_view value) {
    Call("ShowDashboard", {std::string(key), std::string(value)});
}
void VD_NativeWrapper::ComposeEmail(std::string_view emailAddress, std::string_view subject) {
    Call("ComposeEmail", {std::string(emailAddress), std::string(subject)});
}

// Goes straight to the bridge and not through the plugin, so it works on Android without
// Initialise. Off Android it does nothing.
void VD_NativeWrapper::Share(std::string_view body, std::string_view subject, std::string_view url,
                             const std::vector<std::string>& filePaths, std::string_view mimeType,
                             bool chooser, std::string_view chooserText) {
    auto b = bridge();
    if (!b) return;
    engine::SendIntent intent;
    intent.type = mimeType;
    intent.subject = subject;
    intent.text = body;
    if (!url.empty())
        intent.streams.emplace_back(url);
    else
        for (const auto& path : filePaths) intent.streams.push_back("file://" + path);
    intent.chooser = chooser;
    intent.chooserText = chooserText;
    b->StartSendIntent(intent);
}

std::string VD_NativeWrapper::gcmProjectID() {
    std::lock_guard lock(state().mutex);
    return state().gcmProjectID;
}
std::string VD_NativeWrapper::appTitle() {
    std::lock_guard lock(state().mutex);
    return state().appTitle;
}
// May be null: before Initialise, after Reset, or after a new bridge was installed.
std::shared_ptr<engine::AndroidPlugin> VD_NativeWrapper::androidPlugin() {
    std::lock_guard lock(state().mutex);
    return state().plugin;
}
engine::AndroidActivity VD_NativeWrapper::activity() {
    std::lock_guard lock(state().mutex);
    return state().activity;
}

// The bridge and the fallbacks stay. On Android, calls through the plugin therefore throw until
// Initialise runs again.
void VD_NativeWrapper::Reset() {
    std::lock_guard lock(state().mutex);
    state().plugin.reset();
    state().activity.reset();
    state().gcmProjectID.clear();
    state().appTitle.clear();
}
