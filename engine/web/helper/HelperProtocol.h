#pragma once
// The lines between the app and its web-view helper: one JSON object a line. Commands carry
// "cmd", events "event"; the helper's events mirror WebViewEvent's kinds. Shared by both ends,
// so it holds only names and the address check.
//   open    {title, javaScript, openWindows, x, y, width, height}   load   {url}
//   script  {id, script}   frame {x, y, width, height}   visible {visible}   close
//   events: ready, navigation {url}, loaded {url, text: title}, title {url, text},
//           script {id, text}, script-failed {id, text}, failed {url, text}, back, close, message

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace engine::webhelper {

inline constexpr const char* kOpen = "open";
inline constexpr const char* kLoad = "load";
inline constexpr const char* kScript = "script";
inline constexpr const char* kFrame = "frame";
inline constexpr const char* kVisible = "visible";
inline constexpr const char* kClose = "close";

inline constexpr const char* kReady = "ready";
inline constexpr const char* kNavigation = "navigation";
inline constexpr const char* kLoaded = "loaded";
inline constexpr const char* kTitle = "title";
inline constexpr const char* kScriptResult = "script";
inline constexpr const char* kScriptFailed = "script-failed";
inline constexpr const char* kFailed = "failed";
inline constexpr const char* kBackKey = "back";
inline constexpr const char* kCloseRequested = "close";
inline constexpr const char* kMessage = "message";

// True for an http or https address with a host.
inline bool IsWebAddress(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(colon + 3);
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

} // namespace engine::webhelper
