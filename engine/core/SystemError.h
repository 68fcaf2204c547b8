#pragma once
// The system's reason for a failed call, in words, for error texts and log lines.

#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// The text of the error number `error`. Unlike strerror it is safe on any thread.
inline std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

// `what` + `subject` + ": " + the reason, as in "Cannot write the download to /a/b.mp3: No space
// left on device". Callers pass errno as it stood right after the call that failed.
inline std::string SystemError(std::string_view what, std::string_view subject, int error) {
    std::string text(what);
    text += subject;
    text += ": ";
    text += SystemReason(error);
    return text;
}

} // namespace engine
