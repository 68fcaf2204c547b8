// Only web addresses reach a backend: anything else is refused with a log line and a failure.
#include "engine/core/Log.h"
#include "engine/web/SimulatedWebView.h"
#include "engine/web/WebView.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One address and the result Load should give for it; the name becomes the suffix of the generated
// test's name.
struct AddressCase {
    const char* name;
    const char* url;
    bool loaded;
};

class WebViewAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebViewAddressTest, OnlyHttpAndHttpsAddressesAreLoaded) {
    // The simulated backend is installed before the view exists and uninstalled only after the
    // view is closed.
    SimulatedWebView::Install();
    WebView view;
    std::vector<WebViewEvent> events;
    view.SetEventHandler([&](const WebViewEvent& e) { events.push_back(e); });
    LogCapture log;
    const bool loaded = view.Load(GetParam().url);
    EXPECT_EQ(loaded, GetParam().loaded);
    if (GetParam().loaded) {
        ASSERT_NE(SimulatedWebView::Current(), nullptr);
        // A load may still be running or may already have queued its events, so either one counts
        // as proof that the backend took the address.
        EXPECT_TRUE(SimulatedWebView::Current()->loading() ||
                    !SimulatedWebView::Current()->TakeEvents().empty());
        EXPECT_FALSE(log.Contains("refused"));
    } else {
        // The refusal reaches the handler inside Load itself, since no Tick runs between the call
        // and this check.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, WebViewEvent::Kind::Failed);
        EXPECT_EQ(events[0].text, "Only http and https addresses are loaded");
        EXPECT_TRUE(log.Contains("only http and https addresses are loaded"));
        // The backend never saw it.
        EXPECT_TRUE(SimulatedWebView::Current()->TakeEvents().empty());
    }
    view.Close();
    SimulatedWebView::Uninstall();
}

const AddressCase kAddresses[] = {
    {"Http", "http://127.0.0.1:9/page", true},
    {"HttpsInCapitals", "HTTPS://example.invalid/a?b=c", true},
    {"File", "file:///etc/passwd", false},
    {"Javascript", "javascript:alert(1)", false},
    {"Data", "data:text/html,<b>hi</b>", false},
    {"Ftp", "ftp://example.invalid/", false},
    {"AppScheme", "lorra://signed-in", false},
    {"NoHost", "http:///path", false},
    {"Relative", "/account_kit?ph_no=1", false},
    {"Empty", "", false},
};

INSTANTIATE_TEST_SUITE_P(Addresses, WebViewAddressTest, ::testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
