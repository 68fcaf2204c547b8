// Phone verification as a user meets it in the real scene: the screen's button opens the number
// entry, a text that is no number is refused there, a number opens the platform's page (the
// simulated web view, on the local platform server), and the verified number shows on the
// screen.

#include "accounts/FBAccountKit.h"
#include "accounts/VD_User.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/web/SimulatedWebView.h"
#include "shell/state/GlobalVariables.h"
#include "tests/app/SignOnFixture.h"

#include <cstdlib>
#include <regex>

namespace {

using engine::SimulatedWebView;
using signon_test::SignOnFixture;

class PhoneScreensTest : public SignOnFixture {
protected:
    void SetUp() override {
        SignOnFixture::SetUp();
        SimulatedWebView::Install();
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(SignIn("demo@lorra.test", "demo-password"));
    }
    void TearDown() override {
        SimulatedWebView::Uninstall();
        SignOnFixture::TearDown();
    }
    // A picture of the screen for a person to look at, when LORRA_SHOTS names a folder.
    void Shot(const char* name) {
        const char* dir = std::getenv("LORRA_SHOTS");
        if (!dir) return;
        engine::render::OffscreenTarget target{720, 1280};
        ui->Draw(target.renderer());
        engine::render::ImageCodec::SavePng(target.Pixels(), std::string(dir) + "/" + name);
    }
    bool PageShows(const std::string& text) {
        return Until([&] {
            SimulatedWebView* page = SimulatedWebView::Current();
            return page && !page->loading() && page->body().find(text) != std::string::npos;
        });
    }
    static inline const std::string kScreen = "Menu/Screens/AccountKitMenu/";
    static inline const std::string kEntry = "Menu/Boxes/Box_PhoneNumber/Panel/";
};

TEST_F(PhoneScreensTest, TheScreenAsksForANumberAndShowsItOnceThePageHasVerifiedIt) {
    scene.accountKitMenu->Open();
    Advance(1);
    ASSERT_EQ(Current(), scene.accountKitMenu.get());
    EXPECT_FALSE(Shown(kScreen + "Profile")) << "nothing is verified yet";
    Shot("phone-screen.png");

    ASSERT_NO_FATAL_FAILURE(Press(kScreen + "Start"));
    ASSERT_TRUE(Shown(kEntry + "Phone"));
    EXPECT_EQ(scene.phoneNumberBox->txtMessage->Text(), Text("ID_EnterPhoneNumber"));
    ASSERT_NO_FATAL_FAILURE(Fill(kEntry + "Phone", "09 42x"));
    ASSERT_NO_FATAL_FAILURE(Press(kEntry + "Verify"));
    EXPECT_EQ(scene.phoneNumberBox->txtMessage->Text(), Text("ID_InvalidPhoneNumber"));
    EXPECT_EQ(SimulatedWebView::Current(), nullptr);
    Shot("phone-entry-refused.png");

    scene.phoneNumberBox->inputPhone->SetText("");
    ASSERT_NO_FATAL_FAILURE(Fill(kEntry + "Phone", "+959 420 009999"));
    ASSERT_NO_FATAL_FAILURE(Press(kEntry + "Verify"));
    EXPECT_EQ(GlobalVariables::verifyingPhoneNum, "+959420009999");
    ASSERT_TRUE(PageShows("A code was sent to +959420009999"));
    EXPECT_FALSE(scene.phoneNumberBox->bActive);

    SimulatedWebView* page = SimulatedWebView::Current();
    std::smatch m;
    const std::string body = page->body();
    ASSERT_TRUE(std::regex_search(body, m, std::regex("<b id=\"code\">([0-9]+)</b>")));
    ASSERT_TRUE(page->Fill("code", m[1].str()));
    ASSERT_TRUE(page->Submit());
    ASSERT_TRUE(Until([&] { return Shown(kScreen + "Profile"); }));
    EXPECT_EQ(scene.accountKitMenu->txtPhoneNumber->Text(), "+959420009999");
    EXPECT_EQ(SimulatedWebView::Current(), nullptr);
    Advance(0.5);
    EXPECT_EQ(ToastText(), Text("ID_PhoneVerified"));
    Shot("phone-verified.png");

    ASSERT_NO_FATAL_FAILURE(Back());
    Advance(1);
    EXPECT_EQ(Current(), scene.mainMenu.get());
}

} // namespace
