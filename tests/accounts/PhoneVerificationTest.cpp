// Phone verification through the simulated web view against the local platform server's
// verification page: a verified number is stored and announced; a wrong or expired code, the
// back key and a page that fails store nothing.
#include "accounts/Box_PhoneNumber.h"
#include "accounts/FBAccountKit.h"
#include "accounts/Menu_AccountKit.h"
#include "accounts/VD_User.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Text.h"
#include "engine/web/HelperWebView.h"
#include "engine/web/SimulatedWebView.h"
#include "profile/PlayerProfile.h"
#include "shell/boxes/ShellClientUi.h"
#include "shell/state/GlobalVariables.h"
#include "tests/client/DevServerPeerFixture.h"
#include "tests/support/ShellBoxes.h"

#include <regex>

namespace {

using engine::SimulatedWebView;
using Kind = engine::WebViewEvent::Kind;

// Each test drives the flow the same way: Start opens the page, PageShows runs frames until a
// given text is loaded, and Submit enters a code. The outcome is then read in three places: the
// announced numbers in `verified`, the account's fields through StoredPhones, and the toast.
class PhoneVerificationTest : public client_test::DevServerPeer {
protected:
    void SetUp() override {
        DevServerPeer::SetUp();
        SimulatedWebView::Install();
        PlayerProfile::Language("English");
        std::string error;
        ASSERT_TRUE(boxes.Build(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, error)) << error;
        VD_ClientUi::Install(std::make_shared<ShellClientUi>());
        // The flow stores its number on the signed-in user, so an account is registered first. It
        // starts without a verified or unverified number, which is why the failing cases can
        // expect StoredPhones to be exactly "".
        std::string reply = Wait([](auto cb) {
            VD_User::Register("Phone", "phone", "phone@example.com", 30, "01/02/1996", "Female", "",
                              "", "phone-pass-1", cb);
        });
        ASSERT_TRUE(VD_User::LoggedIn()) << reply;
        kit = engine::GameObject::Create("AccountKit")->AddComponent<FBAccountKit>();
        // The handler captures `this` while the event is static, so the id is kept for TearDown to
        // remove it. Left in place, it would write to a destroyed fixture.
        verifiedId = VD_Events::onPhoneVerified.Add(
            [this](const std::string& number) { verified.push_back(number); });
    }
    void TearDown() override {
        VD_Events::onPhoneVerified.Remove(verifiedId);
        VD_ClientUi::Install(nullptr);
        GlobalVariables::ForgetAccountRecords();
        SimulatedWebView::Uninstall();
        DevServerPeer::TearDown();
    }

    // Steps the network and the frame loop together until `done` holds or 20 seconds of real time
    // have passed. The condition is evaluated once more for the return value, so it must be
    // repeatable and free of side effects.
    bool RunUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            http->Wait(5);
            runner.Step();
        }
        return done();
    }
    SimulatedWebView* Page() { return SimulatedWebView::Current(); }
    // Frames until the open page has finished loading a page whose text holds `text`.
    bool PageShows(const std::string& text) {
        // The page is fetched anew on each pass because the view can be absent or destroyed
        // between frames. Both that check and the loading check come before the text search.
        return RunUntil([&] {
            return Page() && !Page()->loading() && Page()->body().find(text) != std::string::npos;
        });
    }
    // Sets the same global that the entry box leaves behind after onVerify, so the kit can be
    // started here without building the screen.
    void Start(const std::string& number) {
        GlobalVariables::verifyingPhoneNum = number;
        kit->StartVerification(nullptr, number);
    }
    // The code the development page shows in place of an SMS.
    std::string ShownCode() {
        // The match holds iterators into the searched string, so the body is copied to a local
        // that lives until the digits are taken out. A page without a code gives "".
        std::smatch m;
        const std::string body = Page()->body();
        return std::regex_search(body, m, std::regex("<b id=\"code\">([0-9]+)</b>")) ? m[1].str()
                                                                                     : "";
    }
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    void Submit(const std::string& code) {
        ASSERT_TRUE(Page()->Fill("code", code));
        ASSERT_TRUE(Page()->Submit());
    }
    // Gives "" for a missing label as well as for a toast without text.
    std::string ToastText() const {
        return boxes.toast->txtToast ? boxes.toast->txtToast->Text() : "";
    }
    // The stored user's phone fields, as "number verified?" per operator.
    std::string StoredPhones() {
        // Operators without a number are skipped and entries are joined without a separator, so an
        // account with no numbers gives "". One verified number gives "<number> verified",
        // whichever operator's field holds it.
        VD_User u = VD_User::User();
        std::string out;
        // The first element names std::pair and so fixes the list's type; the plain braces after
        // it are converted to that type.
        for (auto [n, v] : {std::pair{u.ph_mpt, u.ph_mpt_verified},
                            {u.ph_telenor, u.ph_telenor_verified},
                            {u.ph_ooredoo, u.ph_ooredoo_verified},
                            {u.ph_mytel, u.ph_mytel_verified}})
            if (!n.empty()) out += n + (v ? " verified" : " unverified");
        return out;
    }

    testing_support::ShellBoxes boxes;
    FBAccountKit* kit = nullptr;
    // Numbers in the order they were announced. A list rather than a flag, so that a number
    // announced twice would fail the comparison with a single entry.
    std::vector<std::string> verified;
    VD_Event<const std::string&>::Id verifiedId = 0;
};

TEST_F(PhoneVerificationTest, TheRightCodeStoresTheNumberAnnouncesItAndClosesThePage) {
    Start("+959420001111");
    ASSERT_TRUE(PageShows("A code was sent"));
    // The leading "+" travels as the page expects and comes back on the page as "+".
    EXPECT_NE(Page()->body().find("+959420001111"), std::string::npos) << Page()->body();
    EXPECT_EQ(Page()->frame().width, engine::Screen::width());
    EXPECT_EQ(Page()->frame().height, engine::Screen::height());
    ASSERT_TRUE(kit->objWebView);
    const std::string code = ShownCode();
    ASSERT_FALSE(code.empty());
    Submit(code);
    // RunUntil returns at the first check after the event, and the expectations below run no
    // further frames. Closing the page, showing the toast and storing the number must therefore
    // already be done by then.
    ASSERT_TRUE(RunUntil([&] { return !verified.empty(); }));
    EXPECT_EQ(verified, std::vector<std::string>{"+959420001111"});
    EXPECT_FALSE(kit->objWebView);
    EXPECT_EQ(kit->webView(), nullptr);
    EXPECT_EQ(ToastText(), "Your phone number is verified.");
    EXPECT_NE(StoredPhones().find("+959420001111 verified"), std::string::npos) << StoredPhones();
    // The kit drops its reference before the view itself is gone, so more frames are needed here.
    // The result is ignored because the next line reports the failure with its own message.
    RunUntil([&] { return Page() == nullptr; });
    EXPECT_EQ(Page(), nullptr) << "the view is destroyed with its object";
}

TEST_F(PhoneVerificationTest, AWrongCodeKeepsThePageOpenAndTheBackKeySlidesItAwayStoringNothing) {
    Start("09420002222");
    ASSERT_TRUE(PageShows("A code was sent"));
    const std::string code = ShownCode();
    // Picks a code that is certain to differ: "111111" if the real one happens to be "000000",
    // otherwise "000000".
    Submit(code == "000000" ? "111111" : "000000");
    ASSERT_TRUE(PageShows("That code is wrong"));
    // Something that must not happen cannot be waited for, so half a second of frames gives a late
    // event or update time to show up.
    runner.RunFor(0.5);
    EXPECT_TRUE(verified.empty());
    EXPECT_TRUE(kit->objWebView) << "the page stays until the user leaves it";
    EXPECT_EQ(StoredPhones(), "");

    Page()->PressBack();
    // Strictly between 0 and the screen height means the page is still sliding. The 0.4 s that
    // follow carry it past the end, where the kit lets go of the view.
    runner.StepFrames(12); // about 0.2 s: half way down
    ASSERT_NE(Page(), nullptr);
    EXPECT_GT(Page()->frame().y, 0);
    EXPECT_LT(Page()->frame().y, engine::Screen::height());
    runner.RunFor(0.4);
    EXPECT_FALSE(kit->objWebView);
    EXPECT_TRUE(verified.empty());
    EXPECT_EQ(StoredPhones(), "");
}

TEST_F(PhoneVerificationTest, AnExpiredCodeStoresNothing) {
    Start("09420003333");
    ASSERT_TRUE(PageShows("A code was sent"));
    const std::string code = ShownCode();
    // The clock moves after the code is read and before it is sent, so the code was good when
    // shown and is refused only for its age. No real time is spent waiting.
    server->Store().AdvanceClock(601);
    Submit(code);
    ASSERT_TRUE(PageShows("can no longer be used"));
    runner.RunFor(0.5);
    EXPECT_TRUE(verified.empty());
    EXPECT_TRUE(kit->objWebView);
    EXPECT_EQ(StoredPhones(), "");
}

TEST_F(PhoneVerificationTest, APageThatFailsToLoadClosesTheViewAndSaysSo) {
    // Changed only after SetUp has registered the user, so the sign-in succeeds and the page alone
    // cannot be reached.
    VD_Config::instance()->webHost = "http://127.0.0.1:1";
    engine::LogCapture log;
    Start("09420004444");
    ASSERT_TRUE(RunUntil([&] { return !kit->objWebView; }));
    EXPECT_TRUE(log.Contains("Phone verification: the page could not be shown: "));
    // The toast is read a little after the view has gone, not in the same frame. It carries a
    // general text for the user, while the precise reason goes to the log.
    runner.RunFor(0.6);
    EXPECT_EQ(ToastText(),
              "Could not connect to the server. Please check your internet connection and try "
              "again.");
    EXPECT_TRUE(verified.empty());
}

TEST_F(PhoneVerificationTest, AWebViewHelperThatDiesEndsTheFlowAndSaysSo) {
    // The desktop's own web view, over a helper that stops at once.
    engine::HelperWebView::SetHelperPath("/bin/false");
    // Views are now created by the helper-process backend instead of the simulated one, so this
    // test watches kit->objWebView and leaves Page() alone. The command exits at once with status
    // 1, the number expected in the log.
    engine::WebView::InstallBackendFactory(
        [] { return std::make_unique<engine::HelperWebView>(); });
    engine::LogCapture log;
    Start("09420004545");
    ASSERT_TRUE(RunUntil([&] { return !kit->objWebView; }));
    // The path is static and would otherwise carry over into later tests.
    engine::HelperWebView::SetHelperPath({});
    EXPECT_TRUE(log.Contains("Phone verification: the page could not be shown: The web view helper "
                             "stopped (exit status 1)"));
    runner.RunFor(0.6);
    EXPECT_EQ(ToastText(),
              "Could not connect to the server. Please check your internet connection and try "
              "again.");
    EXPECT_TRUE(verified.empty());
    EXPECT_EQ(StoredPhones(), "");
}

TEST_F(PhoneVerificationTest, APageAskingToCloseIsClosed) {
    engine::LogCapture log;
    Start("09420005555");
    ASSERT_TRUE(PageShows("A code was sent"));
    // The request comes from the page itself, with no code entered: the view closes and the
    // refresh is logged, but no number is announced.
    Page()->RequestClose();
    ASSERT_TRUE(RunUntil([&] { return !kit->objWebView; }));
    EXPECT_TRUE(log.Contains("Refreshing player data!"));
    kit->CloseWebView(); // closing a closed page does nothing
    EXPECT_TRUE(verified.empty());
}

TEST_F(PhoneVerificationTest, ARefusedUpdateShowsNoToastAndFiresNoEvent) {
    Start("09420006666");
    ASSERT_TRUE(PageShows("A code was sent"));
    const std::string code = ShownCode();
    // The server no longer knows the sign-in the update is signed with.
    Wait([](auto cb) { VD_User::Logout(cb); });
    Submit(code);
    // The view can close while the update is still on its way, so the wait also covers requests in
    // flight. Checking earlier would find no event and no toast simply because the reply had not
    // come.
    ASSERT_TRUE(RunUntil([&] { return !kit->objWebView && http->inFlight() == 0; }));
    runner.RunFor(0.6);
    EXPECT_TRUE(verified.empty());
    EXPECT_EQ(ToastText(), "");
    // The busy box counts as showing only when it is active and its alpha is above 0; one that has
    // faded out fully may still be active.
    EXPECT_FALSE(boxes.busy->gameObject()->activeInHierarchy() && boxes.busy->curAlpha > 0);
}

TEST_F(PhoneVerificationTest, TheScreenAsksForANumberAndShowsTheVerifiedOne) {
    // The screen and the entry box built plainly, as their designs fill them.
    auto* entry = engine::GameObject::Create("Box_PhoneNumber");
    auto* box = entry->AddComponent<Box_PhoneNumber>();
    auto* field = engine::GameObject::Create("Phone", entry);
    box->inputPhone = field->AddComponent<engine::ui::InputField>();
    auto* screenObject = engine::GameObject::Create("Menu_AccountKit");
    auto* profile = engine::GameObject::Create("Profile", screenObject);
    auto* screen = screenObject->AddComponent<Menu_AccountKit>();
    // Shown as the menu manager shows it: no hiding of the children 0.2 s after start, which
    // would otherwise race the verified event.
    screen->bHideAtStart = false;
    screen->objProfile = profile;
    auto* number = engine::GameObject::Create("Number", profile);
    number->AddComponent<engine::ui::Text>();
    screen->txtPhoneNumber = number->AddComponent<FontSelector>();
    runner.StepFrames(2);

    // No number is verified yet, so the screen hides its profile part.
    screen->onStart();
    EXPECT_FALSE(profile->activeSelf());
    box->inputPhone->SetText("09 420 007777x");
    box->onVerify();
    EXPECT_FALSE(kit->objWebView) << "no page for a text that is no number";
    box->inputPhone->SetText("09 420 007777");
    // The spaces are dropped before the number is put in the global, so the page and later the
    // screen both show the clean form.
    box->onVerify();
    EXPECT_EQ(GlobalVariables::verifyingPhoneNum, "09420007777");
    ASSERT_TRUE(PageShows("A code was sent"));
    Submit(ShownCode());
    ASSERT_TRUE(RunUntil([&] { return !verified.empty(); }));
    // onStart is not called again: the verified event alone makes the screen show the profile and
    // fill in the number.
    EXPECT_TRUE(profile->activeSelf());
    EXPECT_EQ(screen->txtPhoneNumber->Text(), "09420007777");
}

struct PageCase {
    const char* name;
    const char* html;
    bool verified;
};

class VerifiedPageTest : public ::testing::TestWithParam<PageCase> {};

// One phrase is not enough. The heading also stands on the page that reports a wrong code, and
// "verified" without the heading may come from some other page.
TEST_P(VerifiedPageTest, BothPhrasesInAnyCaseMeanVerified) {
    EXPECT_EQ(FBAccountKit::IsVerifiedPage(GetParam().html), GetParam().verified);
}

const PageCase kPages[] = {
    {"Lower", "<h1>verify your phone number</h1><p>is verified.</p>", true},
    {"CapitalVs", "<h1>Verify your phone number</h1><p>Number Verified</p>", true},
    {"OnlyVerified", "<p>Your number is verified.</p>", false},
    {"OnlyHeading", "<h1>Verify your phone number</h1><p>That code is wrong</p>", false},
    {"Empty", "", false},
};

INSTANTIATE_TEST_SUITE_P(Pages, VerifiedPageTest, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// `typed` goes separately into two functions. `clean` is what the entry box accepts, with ""
// meaning refused, and `address` is built from the raw text, so a refused number still has an
// expected address.
struct NumberCase {
    const char* name;
    const char* typed;
    const char* clean;
    const char* address;
};

class PhoneNumberTest : public ::testing::TestWithParam<NumberCase> {};

// For "09 420-001" the entry gives "09420001", while the address keeps the dash and turns the
// space into %20. The host ends in a slash here and has none in the next test; both give a single
// slash before the path.
TEST_P(PhoneNumberTest, TheEntryChecksTheNumberAndTheAddressCarriesItAsTyped) {
    EXPECT_EQ(Box_PhoneNumber::CleanNumber(GetParam().typed), GetParam().clean);
    EXPECT_EQ(FBAccountKit::VerificationAddress("https://web.example/", GetParam().typed),
              GetParam().address);
}

// The token is fully escaped, "+" to %2B and "/" to %2F, although a "+" in the phone number stays
// as it is. Without the third argument the address has no access_token at all.
TEST(PhoneVerificationAddress, NamesTheSignedInAccount) {
    // The page verifies the number for the account that enters the code.
    EXPECT_EQ(FBAccountKit::VerificationAddress("https://web.example", "09420001111", "ab+c/d"),
              "https://web.example/account_kit?ph_no=09420001111&access_token=ab%2Bc%2Fd");
}

// Spaces and dashes are dropped, and a plus is accepted only in front. Characters such as "&", "="
// and "#" are escaped, so whatever is typed stays inside the one ph_no parameter.
const NumberCase kNumbers[] = {
    {"Local", "09420001111", "09420001111", "https://web.example/account_kit?ph_no=09420001111"},
    {"International", "+959420001111", "+959420001111",
     "https://web.example/account_kit?ph_no=+959420001111"},
    {"Spaced", "09 420-001", "09420001", "https://web.example/account_kit?ph_no=09%20420-001"},
    {"TooShort", "12345", "", "https://web.example/account_kit?ph_no=12345"},
    {"Letters", "0942x", "", "https://web.example/account_kit?ph_no=0942x"},
    {"PlusInside", "09+42000111", "", "https://web.example/account_kit?ph_no=09+42000111"},
    {"QueryInjection", "0942&ph_no=1#x", "",
     "https://web.example/account_kit?ph_no=0942%26ph_no%3D1%23x"},
};

INSTANTIATE_TEST_SUITE_P(Numbers, PhoneNumberTest, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
