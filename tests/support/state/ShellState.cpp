// The shell's part: the app-wide values (the catalog lists they name have a part of their own)
// and the slots the main scene fills.
#include "shell/menus/Menu_Main.h"
#include "shell/state/FacebookSignIn.h"
#include "shell/state/GameResources.h"
#include "shell/state/GlobalVariables.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered = testing_support::AddStateReset([] {
    GlobalVariables::canButtonClick = true;
    GlobalVariables::bShowingPopupBox = false;
    GlobalVariables::lastMenu = MenuType::None;
    GlobalVariables::strTitleID.clear();
    GlobalVariables::songType = SongType::Songs;
    GlobalVariables::curAudioContents.clear();
    GlobalVariables::audioContentStruct.reset();
    GlobalVariables::bAuthorised = false;
    GlobalVariables::bUpdatedChecked = false;
    GlobalVariables::type.clear();
    GlobalVariables::custom_data.reset();
    GlobalVariables::keyvalue_data.reset();
    GlobalVariables::verifyingPhoneNum.clear();
    GlobalVariables::ForgetAccountRecords();
    GameResources::SFXs = {};
    FacebookSignIn::Reset();
    Menu_Main::checkApplication = nullptr;
    Menu_Main::actions = {};
    Menu_Main::showNewerVersion = nullptr;
});
} // namespace
