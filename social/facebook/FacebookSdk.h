#pragma once
// Our own Facebook layer over the engine's HTTP client and web view: initialise, log in (the
// OAuth dialog page in a web view, the token read from the redirect), the current token and its
// permissions, log out, Graph GET requests, and the share, feed, request and invite dialogs.
// The Graph and dialog addresses and the app id are settings. Everything runs on the main
// thread; results come back from the frame loop. The token is kept in memory only: a new run
// logs in to Facebook again rather than keep a secret in the preference store.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

struct FacebookAccessToken {
    std::string tokenString; // secret: never logged
    std::string userId;
    std::vector<std::string> permissions;
    int64_t expiresAtUnix = 0;

    bool HasPermission(std::string_view permission) const;
};

// What a call gives back: cancelled, or an error text, or the result.
struct FacebookResult {
    bool cancelled = false;
    std::string error;
    std::string rawResult;       // the Graph reply's text, or the query of a dialog's answer
    std::string postId;          // a share or feed post
    std::string requestId;       // an app request
    std::vector<std::string> to; // its recipients

    bool ok() const { return !cancelled && error.empty(); }
};

class FacebookSdk {
public:
    struct Settings {
        std::string appId;
        std::string graphUrl;    // Graph base address, without a trailing "/"
        std::string dialogUrl;   // dialog base address ("…/dialog")
        std::string redirectUrl; // where the dialogs send their answer
    };
    using Callback = std::function<void(const FacebookResult&)>;
    // true while the application is shown, false while a Facebook dialog covers it.
    using HideCallback = std::function<void(bool shown)>;

    // Takes the settings; `onInit` runs at once (there is nothing to wait for).
    static void Init(Settings settings, std::function<void()> onInit = {},
                     HideCallback onHide = {});
    static bool IsInitialized();
    static void ActivateApp();
    static const Settings& settings();

    static bool IsLoggedIn();
    // None when not logged in.
    static const FacebookAccessToken* CurrentAccessToken();
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         Callback callback);
    static void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                            Callback callback);
    static void LogOut();

    // GET on the Graph with the current token (sent as a header, never in the address).
    static void Api(std::string_view pathAndQuery, Callback callback);

    static void ShareLink(std::string_view contentUrl, std::string_view title,
                          std::string_view description, std::string_view photoUrl,
                          Callback callback);
    static void FeedShare(std::string_view toId, std::string_view link, std::string_view linkName,
                          std::string_view linkCaption, std::string_view linkDescription,
                          std::string_view picture, std::string_view mediaSource,
                          Callback callback);
    static void AppRequest(std::string_view message, const std::vector<std::string>& to,
                           std::string_view filters, const std::vector<std::string>& excludeIds,
                           int maxRecipients, std::string_view data, std::string_view title,
                           Callback callback);
    static void AppInvite(std::string_view appLinkUrl, std::string_view previewImageUrl,
                          Callback callback);

    // The object holding the open dialog's web view, or none.
    static engine::GameObject* DialogObject();
    // Forgets the settings, the token and any open dialog (tests, quit).
    static void Reset();

    // %XX for everything but letters, digits and "-_.~".
    static std::string Encode(std::string_view text);
    // The "name=value" pairs of a query or fragment, decoded.
    static std::vector<std::pair<std::string, std::string>> ParsePairs(std::string_view text);
};
