/*
 * Picks the web view backend at compile time: the Java plugin through a JNI bridge on Android, the
 * helper process elsewhere.
 */
#include "engine/web/WebView.h"

#ifdef __ANDROID__
#include "engine/platform/JniAndroidBridge.h"
#include "engine/web/AndroidWebView.h"
#else
#include "engine/web/HelperWebView.h"
#endif

namespace engine {

std::unique_ptr<WebViewBackend> MakePlatformWebViewBackend() {
#ifdef __ANDROID__
    return std::make_unique<AndroidWebView>(std::make_shared<JniAndroidBridge>());
#else
    return std::make_unique<HelperWebView>();
#endif
}

} // namespace engine
