#pragma once
// Phone verification: the platform's verification page in a full-screen web view. When a loaded
// page says the number is verified, the number (GlobalVariables::verifyingPhoneNum) is stored on
// the account and announced with VD_Events' phone-verified event. At most one page is open.
//
// To verify a number from anywhere: write GlobalVariables::verifyingPhoneNum, then call
// FBAccountKit::instance()->StartVerification(listener, number).

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpResult.h"
#include "engine/web/WebView.h"

#include <string>
#include <string_view>

class FBAccountKit : public engine::Behaviour {
    ENGINE_COMPONENT(FBAccountKit)
public:
    static FBAccountKit* instance() { return engine::SceneSingleton<FBAccountKit>::instance(); }

    // The path of the verification page on the platform's web host, and what a page must say.
    static constexpr std::string_view AccountKitPath = "/account_kit";
    static constexpr std::string_view PageScript = "document.body.innerHTML";
    static constexpr float SlideSeconds = 0.4f;

    engine::Ref<engine::GameObject> listener;
    engine::Ref<engine::GameObject> objWebView;

    void StartVerification(engine::GameObject* listener, const std::string& phoneNumber);
    void UpdateUserPhone();

    // The page's address for `phoneNumber` on the web host, for the account of `accessToken`
    // (the page verifies the number for the signed-in account that enters the code).
    static std::string VerificationAddress(std::string_view webHost, std::string_view phoneNumber,
                                           std::string_view accessToken = {});
    // The page's text says the number is verified.
    static bool IsVerifiedPage(std::string_view html);
    // The open page's view, or none.
    engine::WebView* webView() const;
    // Closes the page; closing a closed page does nothing.
    void CloseWebView();

    void OnDestroy() override;

private:
    void OnWebEvent(const engine::WebViewEvent& event);
    void OnPageText(bool ok, const std::string& html);
    int OnUpdated(const engine::HttpResult& result);
    engine::Sequence SlideOutAndClose();
    bool bSliding = false;
};
