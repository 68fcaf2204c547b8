#pragma once
// Texts across JNI as UTF-16, so that characters above U+FFFF (emoji) and NUL arrive whole.

#ifdef __ANDROID__

#include "engine/platform/Utf16.h"

#include <jni.h>

#include <string>
#include <string_view>

namespace engine {

// A new local reference; null when Java is out of memory (an exception is then pending).
inline jstring ToJava(JNIEnv* env, std::string_view text) {
    std::u16string units = Utf16FromUtf8(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

// A Java null reads as empty.
inline std::string FromJava(JNIEnv* env, jstring text) {
    if (!text) return "";
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return "";
    std::string out =
        Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(chars), length));
    env->ReleaseStringChars(text, chars);
    return out;
}

} // namespace engine

#endif
