#pragma once
// The tabs of the box reached from the profile box.

#include <cstdint>

enum class MoreProfileType : int32_t {
    Notes = 0,
    MyThings = 1,
    MyGifts = 2,
    MyTransfers = 3,
    MyClan = 4,
    Clans = 5,
    Referrals = 6,
    Friends = 7,
    SearchPlayers = 8,
    BlockedPlayers = 9,
    LastEvents = 10
};
