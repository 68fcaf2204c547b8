#pragma once
// The main scene signed in as the demo user against the local platform server, with the server
// configuration loaded and a store link set, and a grown-up at hand for the gate.

#include "accounts/VD_User.h"
#include "shell/state/FacebookSignIn.h"
#include "tests/app/SignOnFixture.h"

#include <string>
#include <vector>

namespace boxes_test {

using signon_test::SignOnFixture;

inline const std::string kMain = "Menu/Screens/MainMenu/";
inline const std::string kBoxes = "Menu/Boxes/";
inline const std::string kSettings = "Menu/Boxes/Box_Settings/Panel/";
inline const std::string kProfile = "Menu/Boxes/Box_MyProfile/Panel/";
inline const std::string kHelp = "Menu/Boxes/Box_CustomerService/Panel/";

class BoxesFixture : public SignOnFixture {
protected:
    void SetUp() override {
        SignOnFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
        ASSERT_EQ(Current(), scene.mainMenu.get());
        Advance(3.5); // the greeting goes
        VD_Config::instance()->linksConfig.AppStoreLink_Playstore = kStore;
        VD_Config::instance()->linksConfig.AppStoreLink_PlaystoreM = kStore + ".mm";
        // The help box needs the configuration that the sign-in's refresh fetches.
        ASSERT_TRUE(Until([] { return !VD_Profile::ConfigGlobalSettings().empty(); }));
    }
    static inline const std::string kStore = "https://store.example/lorra";
    void TearDown() override { SignOnFixture::TearDown(); }

    void OpenSettings() {
        ASSERT_NO_FATAL_FAILURE(Press(kMain + "Settings"));
        ASSERT_TRUE(scene.settingsBox->IsShown());
    }
    std::vector<std::string> Opened() { return runner->openedUrls(); }
};

} // namespace boxes_test
