#include "engine/web/WebView.h"

namespace engine {

std::unique_ptr<WebViewBackend> MakePlatformWebViewBackend() {
    return nullptr;
}

} // namespace engine
