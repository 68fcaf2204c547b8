#pragma once

// Fuzz input read two ways: as UTF-16 code units (pairs of bytes, so every unit of the Myanmar
// block and every surrogate is reachable) and as UTF-8 bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline std::u16string FuzzUnits(const std::uint8_t* data, std::size_t size) {
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    return units;
}

inline std::string_view FuzzBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Fails loudly: libFuzzer records the input that got here.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) __builtin_trap();                                                        \
    } while (0)
