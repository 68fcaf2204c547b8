/*
 * Runs phone verification through a web page and stores the result on the account.
 * StartVerification opens the page, each load event fetches the page's HTML, and once
 * IsVerifiedPage accepts it UpdateUserPhone sends the number and OnUpdated announces it. The
 * number sent and announced is GlobalVariables::verifyingPhoneNum, not the argument of
 * StartVerification, so both must be the same and the global must stay unchanged until the reply.
 * Each way out ends in CloseWebView, which also resets the sliding state.
 */
#include "accounts/FBAccountKit.h"

#include "accounts/VD_User.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Events.h"
#include "client/VD_Resource.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/net/PercentEncoding.h"
#include "engine/web/WebViewComponent.h"
#include "profile/VD_Profile.h"
#include "shell/state/GlobalVariables.h"

#include <algorithm>
#include <cctype>

std::string FBAccountKit::VerificationAddress(std::string_view webHost,
                                              std::string_view phoneNumber,
                                              std::string_view accessToken) {
    // The number goes in as typed, so that a leading "+" reaches the page as the space it reads
    // as "+"; only what could change the address ("&", "#", spaces…) is escaped.
    const std::string query = engine::PercentEncode(phoneNumber, "+");
    // The path brings its own leading slash, so those at the end of the host are dropped: "host//"
    // gives "host/account_kit". A number typed as "+95&1" is by now "+95%261".
    std::string host(webHost);
    while (!host.empty() && host.back() == '/') host.pop_back();
    std::string address = host + std::string(AccountKitPath) + "?ph_no=" + query;
    if (!accessToken.empty()) address += "&access_token=" + engine::PercentEncode(accessToken);
    return address;
}

// Both phrases must be present, in any letter case. A page that only asks to "verify your phone
// number" does not pass, since "verify" does not contain "verified". The unsigned char parameter
// matters for non-ASCII text, because std::tolower is undefined for negative values other than
// EOF.
bool FBAccountKit::IsVerifiedPage(std::string_view html) {
    std::string lower(html);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("verify your phone number") != std::string::npos &&
           lower.find("verified") != std::string::npos;
}

// The view belongs to the component on objWebView, so the pointer must not be kept across
// CloseWebView; callers ask again each time and test for null.
engine::WebView* FBAccountKit::webView() const {
    auto* holder = objWebView ? objWebView->GetComponent<engine::WebViewComponent>() : nullptr;
    return holder ? &holder->view() : nullptr;
}

void FBAccountKit::StartVerification(engine::GameObject* who, const std::string& phoneNumber) {
    listener = who;
    // One page at a time: a second start replaces the first.
    CloseWebView();
    auto* holder = engine::GameObject::Create("AccountKitWebView");
    objWebView = holder;
    engine::WebView& view = holder->AddComponent<engine::WebViewComponent>()->view();
    // The handler is in place before Open and Load, so no event of the first page is missed.
    view.SetEventHandler([this](const engine::WebViewEvent& e) { OnWebEvent(e); });
    engine::WebViewOptions options;
    options.javaScript = true;
    options.openWindows = true;
    options.width = engine::Screen::width();
    options.height = engine::Screen::height();
    view.Open(options);
    view.Load(VerificationAddress(VD_Config::WebHost(), phoneNumber, VD_Profile::AccessToken()));
}

void FBAccountKit::OnWebEvent(const engine::WebViewEvent& event) {
    using Kind = engine::WebViewEvent::Kind;
    switch (event.kind) {
    case Kind::Loaded:
        // Verification can lead through several pages, so each loaded one is read; the text
        // arrives later in OnPageText.
        if (engine::WebView* view = webView())
            view->RunScript(std::string(PageScript),
                            [this](bool ok, const std::string& html) { OnPageText(ok, html); });
        break;
    case Kind::BackKey:
        // A second press during the slide is ignored, otherwise two sequences would move the same
        // page.
        if (!bSliding) StartSequence(SlideOutAndClose());
        break;
    case Kind::CloseRequested:
        engine::Log::Info("Refreshing player data!");
        CloseWebView();
        break;
    case Kind::Failed:
        // Nothing to verify on: the page is closed and the user told, with nothing stored.
        engine::Log::Warning("Phone verification: the page could not be shown: " + event.text);
        CloseWebView();
        VD_ClientUi::Current().ShowToast("ID_ConnectionError", true);
        break;
    default:
        break; // navigations and titles; the page's messages are ignored
    }
}

void FBAccountKit::OnPageText(bool ok, const std::string& html) {
    if (!ok || !IsVerifiedPage(html)) return; // wait for the next page
    UpdateUserPhone();
    CloseWebView();
}

// The page closes as soon as the request is sent; the busy indicator covers the wait for the
// reply.
void FBAccountKit::UpdateUserPhone() {
    VD_ClientUi::Current().ShowBusy();
    engine::Ref<FBAccountKit> self = this;
    VD_User::UpdatePhoneNumber(GlobalVariables::verifyingPhoneNum,
                               [self](const engine::HttpResult& result) {
                                   // The reply may come after the scene is gone.
                                   return self ? self->OnUpdated(result) : 0;
                               });
    CloseWebView();
}

int FBAccountKit::OnUpdated(const engine::HttpResult& result) {
    // The indicator goes first, so that the early return on an error does not leave it up. The
    // toast and the event need code 200 in the reply.
    VD_ClientUi::Current().HideBusy();
    if (result.hasError()) return 0;
    int code = 0;
    VD_Resource::LoadJData(result.text(), code);
    if (code == 200) {
        VD_ClientUi::Current().ShowToast("ID_PhoneVerified", true);
        VD_Events::FirePhoneVerifiedEvent(GlobalVariables::verifyingPhoneNum);
    }
    return 0;
}

engine::Sequence FBAccountKit::SlideOutAndClose() {
    bSliding = true;
    const int height = engine::Screen::height();
    for (float t = 0; t < SlideSeconds;) {
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
        // The clamp makes the last step land exactly at the screen's height however long the frame
        // was. With a height of 1000, 0.1 s gives k = 0.25 and y = 250, and 0.4 s or more gives y
        // = 1000.
        const float k = std::min(t / SlideSeconds, 1.0f);
        if (engine::WebView* view = webView())
            view->SetFrame(0, static_cast<int>(static_cast<float>(height) * k),
                           engine::Screen::width(), height);
    }
    // Must be cleared before CloseWebView, which would otherwise stop the very sequence that is
    // running here.
    bSliding = false;
    CloseWebView();
}

void FBAccountKit::CloseWebView() {
    if (!objWebView) return;
    // A page closed in mid-slide never reaches the end of SlideOutAndClose, so the flag is reset
    // here; left set, it would make the next page ignore the back key.
    if (bSliding) {
        StopAllSequences();
        bSliding = false;
    }
    // The view is reached through objWebView, so it is closed before that object is destroyed and
    // the reference emptied.
    if (engine::WebView* view = webView()) view->Close();
    engine::GameObject::Destroy(objWebView.get());
    objWebView = nullptr;
}

void FBAccountKit::OnDestroy() {
    CloseWebView();
}
