#pragma once
// The reward for a completed share: the share bonus of the server configuration, credited while
// the player's "share_count" is still 0, and the counter raised after every share. The server
// keeps its own limit on the reward, so a second share sent before the counter's answer arrives
// is refused there and credited once all the same.

#include "engine/net/HttpResult.h"

#include <cstdint>

class ShareRewards {
public:
    // The reward's name on the server (its once-only limit goes by it).
    static constexpr const char* ShareReason = "facebook_share";

    static void CreditShare();
    // The cached player's "share_count"; 0 without one.
    static int64_t ShareCount();
    // The share bonus of the server configuration; 0 without one.
    static int32_t ShareBonus();
    static int callbackShareReward(const engine::HttpResult& result);
};
