#pragma once
// The phone network of the device, judged from its number.

#include <cstdint>

enum class PhoneOperatorType : int32_t { MPT = 0, Telenor = 1, Ooredoo = 2, None = 3 };
