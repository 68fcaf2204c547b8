#pragma once
// The handler names a message box answers its listener with (VD_ClientUi::ShowMessageBox and the
// shell's Box_Message), declared here because records below the shell listen for them.

#include "engine/core/MessageName.h"

namespace ClientMessages {

// int32_t, the caller's code: Box_Message's OK or accept; handled by PermissionsManager,
// ConfigurationsManager, Menu_Main, Box_SSOLogin, Box_Settings, Box_MyProfileExtended.
inline constexpr engine::MessageName onMessageBoxOKClicked{"onMessageBoxOKClicked"};
// int32_t, the caller's code: Box_Message's cancel; handled by Menu_Main, Box_SSOLogin,
// Box_Settings, Box_MyProfileExtended.
inline constexpr engine::MessageName onMessageBoxCancelledClicked{"onMessageBoxCancelledClicked"};

} // namespace ClientMessages
