// The shell's part: the app-wide values, with the catalog lists they hold, and the slots the
// main scene fills.
#include "catalog/CatalogLists.h"
#include "shell/menus/Menu_Main.h"
#include "shell/state/FacebookSignIn.h"
#include "shell/state/GlobalVariables.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered = testing_support::AddStateReset([] {
    GlobalVariables::canButtonClick = true;
    GlobalVariables::bShowingPopupBox = false;
    GlobalVariables::lastMenu = MenuType::None;
    GlobalVariables::strTitleID.clear();
    GlobalVariables::songType = SongType::Songs;
    CatalogLists::audioGroups.clear();
    CatalogLists::audioContents.clear();
    GlobalVariables::curAudioContents.clear();
    GlobalVariables::audioContentStruct.reset();
    GlobalVariables::bAuthorised = false;
    GlobalVariables::bUpdatedChecked = false;
    GlobalVariables::type.clear();
    GlobalVariables::custom_data.reset();
    GlobalVariables::keyvalue_data.reset();
    GlobalVariables::verifyingPhoneNum.clear();
    GlobalVariables::ForgetAccountRecords();
    FacebookSignIn::Reset();
    Menu_Main::checkApplication = nullptr;
    Menu_Main::actions = {};
    Menu_Main::showNewerVersion = nullptr;
});
} // namespace
