#pragma once
// Takes secrets out of a text before it reaches a log line: the access token, the app key, the
// secret code, the signing secret, passwords and signed tokens.

#include <string>
#include <string_view>

class VD_Redaction {
public:
    static constexpr std::string_view Mark = "[redacted]";

    // Replaces, wherever they appear: the values of secret names in "name=value" pairs and in
    // JSON members ("name": "value"), signed tokens (three base64url parts, the first one
    // "eyJ..."), and the configured secret values themselves.
    static std::string Redact(std::string_view text);

    // A debug line with its secrets taken out; nothing, and no redaction work, in release builds.
    static void DebugLog(std::string_view text);

    // True for the names whose values are secrets ("access_token", "password", ...).
    static bool IsSecretName(std::string_view name);
};
