#pragma once
// The profile box as the app shows it: besides the name and picture, the e-mail, Facebook id and
// gender, a panel for each phone operator's number with its verified mark, the version data, and
// the logout question. Every show also refreshes the user's data from the server.

#include "accounts/Box_MyProfile.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <functional>
#include <string>

class Box_MyProfileExtended : public Box_MyProfile {
    ENGINE_COMPONENT(Box_MyProfileExtended)
public:
    static Box_MyProfileExtended* instance() {
        return engine::SceneSingleton<Box_MyProfileExtended>::instance();
    }

    // The answer code of the logout question.
    static constexpr int32_t LogoutCode = 1;
    // Shown for an operator without a number.
    static constexpr const char* NoNumber = "----------------";

    engine::Ref<UI_Button> btnLogout;
    engine::Ref<FontSelector> txtEmail, txtFBID, txtGender;
    // For a parent: how many of the alphabet's consonants the child has traced ("12 / 33"), from
    // the player's "traced_letters".
    engine::Ref<FontSelector> txtTraced;
    static constexpr int32_t TraceableLetters = 33;
    engine::Ref<FontSelector> txtPhNoOoredoo, txtPhNoTelenor, txtPhNoMPT, txtPhNoMyTel;
    engine::Ref<engine::GameObject> objOoredoo, objTelenor, objMPT, objMyTel;
    engine::Ref<engine::GameObject> objVerifiedOoredoo, objVerifiedTelenor, objVerifiedMPT,
        objVerifiedMyTel;
    engine::Ref<FontSelector> txtVersion, txtBundleCode, txtBuildCode, txtDeviceID, txtLocation;
    // The buttons of the phone panels, which start the phone verification.
    engine::Ref<UI_Button> btnVerifyOoredoo, btnVerifyTelenor, btnVerifyMPT, btnVerifyMyTel;

    Box_MyProfileExtended();

    void Started() override;
    void Show() override;
    void InitialiseData() override;
    void onLogout();
    // "Ooredoo", "Telenor", "MPT" or "Mytel".
    void onVerifyPhone(const std::string& operatorName);
    void onMessageBoxOKClicked(int32_t code);

    int callbackLogout(const engine::HttpResult& result);

private:
    engine::Sequence ShowWhenFree(std::string title, std::string text, bool localise);
};
