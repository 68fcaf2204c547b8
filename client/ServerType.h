#pragma once
// Which server group a relative-path request is meant for; it does not change the address.

#include <cstdint>

enum class ServerType : int32_t { Global = 0, Local = 1, Myanmar = 2 };
