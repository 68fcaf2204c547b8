#pragma once
// The handler names of the social boxes, each wired to a button of the class named, which
// handles it (the button sends its btnIndex, which they ignore).

#include "engine/core/MessageName.h"

namespace SocialMessages {

using engine::MessageName;

// MoreGameItem's download button.
inline constexpr MessageName onDownload{"onDownload"};
// Box_EarnFreeCoins's buttons (its share button is AppMessages::onShareOnFacebook).
inline constexpr MessageName onRateGame{"onRateGame"};
inline constexpr MessageName onShareOnMessenger{"onShareOnMessenger"};
inline constexpr MessageName onInviteFriends{"onInviteFriends"};
inline constexpr MessageName onWatchVideo{"onWatchVideo"};

} // namespace SocialMessages
