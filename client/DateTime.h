#pragma once
// Dates and times as the server counts them: 100-nanosecond ticks. A DateTime holds wall-clock
// fields (UTC or local, as its maker chose) without a zone.

#include <chrono>
#include <cstdint>
#include <ratio>

using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
using DateTime = std::chrono::time_point<std::chrono::system_clock, TimeSpan>;
