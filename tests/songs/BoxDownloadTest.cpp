// The newer-version prompt opened by the main screen's version check, its store and direct
// download buttons by network country, and the download-in-progress box's own hide.
#include "accounts/VD_Combinations.h"
#include "engine/core/Application.h"
#include "engine/core/Messenger.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "profile/VD_Profile.h"
#include "shell/input/AppEvents.h"
#include "shell/menus/Menu_Main.h"
#include "shell/state/GlobalVariables.h"
#include "songs/downloads/Box_Download.h"
#include "songs/downloads/Box_Downloading.h"
#include "tests/client/ClientHttpFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// The image and the Button go on first, so they are already on the object when UI_Button is added.
// The caller gets the UI_Button, the type the boxes' button fields take.
UI_Button* MakeButton(GameObject* parent, const char* name) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>();
    o->AddComponent<engine::ui::Image>();
    o->AddComponent<engine::ui::Button>();
    return o->AddComponent<UI_Button>();
}

// Builds a box root with one Content child and adds T last, when the canvas group and the content
// are in place. `content` is an output: whatever it held is overwritten with the new child, and
// callers hang the buttons there. T's button fields are still unset on return, so they must be
// filled before frames run.
template <class T>
T* MakeBox(const char* name, GameObject*& content) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<engine::ui::RectTransform>();
    o->AddComponent<engine::ui::CanvasGroup>();
    content = GameObject::Create("Content", o);
    content->AddComponent<engine::ui::RectTransform>();
    return o->AddComponent<T>();
}

class NewerVersionBox : public client_test::ClientHttpFixture {
protected:
    void SetUp() override {
        ClientHttpFixture::SetUp();
        // The menu reaches the version check and the prompt through static hooks, so both are set
        // before the menu exists. Without them CheckForNewerVersion would have neither the real
        // check nor this box to work with.
        Menu_Main::checkApplication = VD_Combinations::CheckApplication;
        Menu_Main::showNewerVersion = &Box_Download::ShowInScene;
        VD_Profile::User(R"({"_id":{"$oid":"u"}})");
        VD_Profile::Player(R"({"_id":{"$oid":"p"}})");
        VD_Profile::AccessToken("tok");
        // Three different addresses, so the recorded address alone tells which link a button took.
        config->linksConfig.AppStoreLink_Playstore = "https://store.example/p";
        config->linksConfig.AppStoreLink_PlaystoreM = "https://store.example/pm";
        config->linksConfig.DirectLink = "https://dl.example/a.apk";
        // Records each address instead of leaving the process; returning true reports the opening
        // as done.
        engine::Application::SetUrlOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        menu = GameObject::Create("MainMenu")->AddComponent<Menu_Main>();
        GameObject* content = nullptr;
        box = MakeBox<Box_Download>("Box_Download", content);
        box->btnEnter = MakeButton(content, "Store");
        box->btnBack = MakeButton(content, "Later");
        box->btnDirectDownload = MakeButton(content, "Direct");
        // Lets the new box settle before a test looks at it; the first test relies on it being
        // shut by then.
        runner.StepFrames(30);
    }
    // Starts from fresh fallbacks and sets only the locale, which stands in for the network
    // country. The tests call it before Check, so the country is known when the prompt opens.
    void Country(const char* code) {
        VD_NativeWrapper::Fallbacks f;
        f.locale = code;
        VD_NativeWrapper::SetFallbacks(f);
    }
    // `bundle` is joined into the JSON without quotes, so it must be a bare number: "7" gives
    // "bundle_code_android":7.
    void Check(const std::string& bundle) {
        RespondWith(R"({"code":200,"application":{"app_id":"app-17","bundle_code_android":)" +
                    bundle + "}}");
        menu->CheckForNewerVersion();
        // Both halves are needed: nothing is in flight before the request leaves, and a request is
        // already recorded while its answer is still coming. A failed ASSERT here returns from
        // Check only, not from the test that called it.
        ASSERT_TRUE(RunUntil([&] { return !Requests().empty() && http->inFlight() == 0; }));
        runner.StepFrames(20);
    }
    void Click(UI_Button* b) {
        b->onClicked();
        runner.StepFrames(20); // past the buttons' short lock after a click
    }

    Menu_Main* menu = nullptr;
    Box_Download* box = nullptr;
    std::vector<std::string> opened;
};

// Bundle 7 counts as newer because the installed one is 1, as the next test has it. The empty
// `opened` shows that the prompt waits for a click before it opens a link.
TEST_F(NewerVersionBox, OpensWhenTheServerHasANewerBundle) {
    EXPECT_FALSE(box->IsShown());
    Check("7");
    EXPECT_TRUE(box->IsShown());
    EXPECT_TRUE(opened.empty());
}

// An equal bundle code is not a newer one.
TEST_F(NewerVersionBox, StaysShutForTheInstalledBundle) {
    Check("1");
    EXPECT_FALSE(box->IsShown());
}

struct CountryCase {
    const char* name;
    const char* country;
    bool direct;       // the direct download button is offered
    const char* store; // where the confirm button goes
};

class StoreButtons : public NewerVersionBox, public ::testing::WithParamInterface<CountryCase> {};

TEST_P(StoreButtons, FollowTheNetworkCountry) {
    const CountryCase& c = GetParam();
    Country(c.country);
    Check("7");
    ASSERT_TRUE(box->IsShown());
    // activeSelf reads the button's own switch, whatever the state of its parents.
    EXPECT_EQ(box->btnDirectDownload->gameObject()->activeSelf(), c.direct);
    Click(box->btnEnter.get());
    EXPECT_EQ(opened, std::vector<std::string>{c.store});
    // The handler is called directly because for "th" the button is switched off; the direct link
    // must open even so, as the second entry after the store's.
    box->onDirectDownload();
    EXPECT_EQ(opened, (std::vector<std::string>{c.store, "https://dl.example/a.apk"}));
    Click(box->btnBack.get());
    runner.StepFrames(30);
    EXPECT_FALSE(box->IsShown());
}

// The last argument names each case after its `name`, as in
// Countries/StoreButtons.FollowTheNetworkCountry/Myanmar. GoogleTest needs these names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Countries, StoreButtons,
    ::testing::Values(CountryCase{"Myanmar", "mm", true, "https://store.example/pm"},
                      CountryCase{"Elsewhere", "th", false, "https://store.example/p"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewerVersionBox, TheDirectButtonOpensTheDirectLink) {
    Country("mm");
    Check("7");
    Click(box->btnDirectDownload.get());
    EXPECT_EQ(opened, std::vector<std::string>{"https://dl.example/a.apk"});
}

class DownloadingBox : public NewerVersionBox {
protected:
    void SetUp() override {
        NewerVersionBox::SetUp();
        GameObject* content = nullptr;
        downloading = MakeBox<Box_Downloading>("Box_Downloading", content);
        downloading->btnBack = MakeButton(content, "Close");
        runner.StepFrames(30);
    }
    // Turns seconds into frames at 60 a second, so 9.5 becomes 570 steps; a part of a frame is
    // dropped.
    void Run(double seconds) {
        for (int i = static_cast<int>(seconds * 60); i > 0; --i) runner.Step();
    }
    Box_Downloading* downloading = nullptr;
};

// The two checks fall at 9.5 and 11 seconds, on either side of the ten-second limit.
TEST_F(DownloadingBox, HidesItselfTenSecondsAfterOpening) {
    downloading->Show();
    Run(9.5);
    EXPECT_TRUE(downloading->IsShown());
    Run(1.5);
    EXPECT_FALSE(downloading->IsShown());
}

// With a delay of 2 seconds the box is still up at 1.5 and gone by 3. The second round shows that
// Hide without a delay works within a second, long before the box's own ten.
TEST_F(DownloadingBox, HidesAfterAChosenDelayOrAtOnce) {
    downloading->Show();
    downloading->Hide(2.0f);
    Run(1.5);
    EXPECT_TRUE(downloading->IsShown());
    Run(1.5);
    EXPECT_FALSE(downloading->IsShown());
    downloading->Show();
    downloading->Hide();
    Run(1);
    EXPECT_FALSE(downloading->IsShown());
}

TEST_F(DownloadingBox, BackClosesItAndHidesTheBusyIndicator) {
    std::vector<bool> seen;
    // Listening starts before the box is shown, so the exact match with one `true` also rules out
    // a hide message sent on opening.
    engine::Messenger::AddListener<bool>(AppEvents::BusyindicatorHide,
                                         [&](bool v) { seen.push_back(v); });
    downloading->Show();
    Run(1);
    downloading->onBack();
    Run(1);
    EXPECT_FALSE(downloading->IsShown());
    EXPECT_EQ(seen, std::vector<bool>{true});
}

} // namespace
