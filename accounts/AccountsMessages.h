#pragma once
// The handler names of the account screens and boxes. Each is wired to a button (UI_Button,
// which sends its btnIndex, or UI_Slider, which sends its value) and handled by the class named.

#include "engine/core/MessageName.h"

namespace AccountsMessages {

using engine::MessageName;

// ---- Menu_Login, Menu_LoginWithOthers, Menu_Register, Menu_AccountKit (each wires its own) ----
inline constexpr MessageName onFacebookLogin{"onFacebookLogin"};
inline constexpr MessageName onLoginWithOthers{"onLoginWithOthers"};
inline constexpr MessageName onLogin{"onLogin"};
inline constexpr MessageName onCreateAccount{"onCreateAccount"};
inline constexpr MessageName onRegister{"onRegister"};
inline constexpr MessageName onStart{"onStart"};

// ---- Box_MyProfile (onRefresh wired by it; onMore wired by nothing) ----
inline constexpr MessageName onRefresh{"onRefresh"};
inline constexpr MessageName onMore{"onMore"};
// ---- Box_MyProfileExtended: logout and the phone panels, wired by it ----
inline constexpr MessageName onLogout{"onLogout"};
inline constexpr MessageName onVerifyOoredoo{"onVerifyOoredoo"};
inline constexpr MessageName onVerifyTelenor{"onVerifyTelenor"};
inline constexpr MessageName onVerifyMPT{"onVerifyMPT"};
inline constexpr MessageName onVerifyMytel{"onVerifyMytel"};
// ---- Box_PhoneNumber ----
inline constexpr MessageName onVerify{"onVerify"};

// ---- Box_MoreProfile's tabs, wired by it ----
inline constexpr MessageName onNotes{"onNotes"};
inline constexpr MessageName onMyThings{"onMyThings"};
inline constexpr MessageName onMyGifts{"onMyGifts"};
inline constexpr MessageName onMyTransfers{"onMyTransfers"};
inline constexpr MessageName onMyClan{"onMyClan"};
inline constexpr MessageName onClans{"onClans"};
inline constexpr MessageName onReferrals{"onReferrals"};
inline constexpr MessageName onFriends{"onFriends"};
inline constexpr MessageName onSearchPlayers{"onSearchPlayers"};
inline constexpr MessageName onBlockedPlayers{"onBlockedPlayers"};
inline constexpr MessageName onLastEvents{"onLastEvents"};

// ---- Box_CustomerService, wired by it ----
inline constexpr MessageName onFacebookPage{"onFacebookPage"};
inline constexpr MessageName onFacebookChat{"onFacebookChat"};
inline constexpr MessageName onCallPhone01{"onCallPhone01"};
inline constexpr MessageName onCallPhone02{"onCallPhone02"};

// ---- Box_Ratings (wires both) and Box_Settings (wires onRate) ----
inline constexpr MessageName onRate{"onRate"};
inline constexpr MessageName onNever{"onNever"};

// ---- Box_Settings: wired by it, or by the settings design (onEnglish, onClearCaches, the
// grown-ups' gate toggle's on and off) ----
inline constexpr MessageName onMyanmar{"onMyanmar"};
inline constexpr MessageName onEnglish{"onEnglish"};
inline constexpr MessageName onUpdateConfig{"onUpdateConfig"};
inline constexpr MessageName onClearCaches{"onClearCaches"};
inline constexpr MessageName onParentalGateOn{"onParentalGateOn"};
inline constexpr MessageName onParentalGateOff{"onParentalGateOff"};
// float, 0 to 1: the sound and music sliders.
inline constexpr MessageName onSliderSFX{"onSliderSFX"};
inline constexpr MessageName onSliderMusic{"onSliderMusic"};

} // namespace AccountsMessages
