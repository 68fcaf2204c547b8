#pragma once
// Which buttons the message box shows.

#include <cstdint>

enum class MessageBoxType : int32_t {
    OK = 0,
    ACCEPT = 1,
    OK_CANCEL = 2,
    ACCEPT_CANCEL = 3,
    NO_BUTTONS = 4
};
