/*
 * Each macro expands inside a class body into two static overloads that forward to typed getters
 * and setters such as GetStringValue and SetStringValue. The class must have those functions in
 * scope, as PlayerProfile and VD_Profile do by deriving from BaseProfile. The generated pair holds
 * no value of its own, so a read goes to the getter every time. The key is passed apart from the
 * accessor name: renaming an accessor keeps its stored data, while changing the key string makes
 * it read and write a different record.
 */
#pragma once
// Accessor pairs named after their key: Name() reads, Name(value) writes.

#include <cstdint>
#include <string>
#include <string_view>

// Reading returns a string the caller owns, and writing accepts a literal or a std::string through
// the view.
#define LORRA_PROFILE_TEXT(Name, Key)                                                              \
    static std::string Name() {                                                                    \
        return GetStringValue(Key);                                                                \
    }                                                                                              \
    static void Name(std::string_view value) {                                                     \
        SetStringValue(Key, value);                                                                \
    }

// A wider integer passed to the writer is narrowed to int32_t before SetIntValue sees it.
#define LORRA_PROFILE_INT(Name, Key)                                                               \
    static int32_t Name() {                                                                        \
        return GetIntValue(Key);                                                                   \
    }                                                                                              \
    static void Name(int32_t value) {                                                              \
        SetIntValue(Key, value);                                                                   \
    }

#define LORRA_PROFILE_FLOAT(Name, Key)                                                             \
    static float Name() {                                                                          \
        return GetFloatValue(Key);                                                                 \
    }                                                                                              \
    static void Name(float value) {                                                                \
        SetFloatValue(Key, value);                                                                 \
    }

// Numbers and pointers convert to bool implicitly, so writing 2 stores true.
#define LORRA_PROFILE_BOOL(Name, Key)                                                              \
    static bool Name() {                                                                           \
        return GetBoolValue(Key);                                                                  \
    }                                                                                              \
    static void Name(bool value) {                                                                 \
        SetBoolValue(Key, value);                                                                  \
    }
