#pragma once
// Takes secrets out of a text before it reaches a log line: the access token, the app key, the
// secret code, the signing secret, passwords and signed tokens.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class VD_Redaction {
public:
    static constexpr std::string_view Mark = "[redacted]";

    // The configured secret values and whether debug lines are written. The configuration lives
    // in the scene, so this is read on the main thread; work handed to a worker takes a copy.
    struct Secrets {
        std::vector<std::string> values;
        bool debug = false;
    };
    static Secrets CurrentSecrets();
    // More secret values from layers above the client (the Facebook token); none by default.
    static inline std::function<std::vector<std::string>()> extraSecrets;

    // Replaces, wherever they appear: the values of secret names in "name=value" pairs and in
    // JSON members ("name": "value"), signed tokens (three base64url parts, the first one
    // "eyJ..."), and the configured secret values themselves.
    static std::string Redact(std::string_view text);
    static std::string Redact(std::string_view text, const Secrets& secrets);

    // A debug line with its secrets taken out; nothing, and no redaction work, in release builds.
    static void DebugLog(std::string_view text);
    // The same from any thread, with secrets read earlier on the main thread.
    static void DebugLog(std::string_view text, const Secrets& secrets);

    // True for the names whose values are secrets ("access_token", "password", ...).
    static bool IsSecretName(std::string_view name);
};
