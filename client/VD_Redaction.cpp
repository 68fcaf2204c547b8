/*
 * Cleans a text in three passes, each working on the result of the one before: values that follow
 * a secret name, then signed tokens known by their shape, then the configured secret values
 * wherever they still stand. Names and punctuation stay, so the line remains readable. The
 * one-argument calls read the secrets afresh from the profile, the configuration and the scene;
 * the two-argument calls use only the set they are given, so a worker can log with what
 * CurrentSecrets read on the main thread.
 */
#include "client/VD_Redaction.h"

#include "client/VD_Config.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/StringCompare.h"
#include "engine/core/World.h"
#include "profile/VD_Profile.h"

#include <array>
#include <cctype>
#include <vector>

namespace {

// redactPairs compares runs of nameChar characters, so a name holding any other character would
// never match. The array's size has to grow with the list.
constexpr std::array<std::string_view, 13> kSecretNames = {
    "access_token", "app_key",         "secret_code", "password", "app_info",
    "app_auth",     "AppSecret",       "AppKey",      "token",    "new_password",
    "old_password", "fb_access_token", "app_secret"};

bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

bool base64UrlChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// Built by appending: this compiler warns falsely about string::replace at -O2.
void replaceAll(std::string& text, std::string_view secret) {
    // This also drops an empty value, such as an unset secret: an empty text matches at any
    // position, so the loop below would never move on.
    if (secret.size() < 4) return; // too short to tell from ordinary text
    size_t at = text.find(secret);
    if (at == std::string::npos) return;
    std::string out;
    size_t start = 0;
    for (; at != std::string::npos; at = text.find(secret, start)) {
        out.append(text, start, at - start);
        out.append(VD_Redaction::Mark);
        start = at + secret.size();
    }
    out.append(text, start);
    text = std::move(out);
}

// "name=value" and "name": "value" (also "name":value) for secret names.
std::string redactPairs(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        if (!nameChar(in[i]) || (i > 0 && nameChar(in[i - 1]))) {
            out.push_back(in[i++]);
            continue;
        }
        size_t end = i;
        while (end < in.size() && nameChar(in[end])) ++end;
        // The whole run is compared, so "my_token=5" is not taken for "token".
        std::string_view name = in.substr(i, end - i);
        out.append(name);
        i = end;
        // The value of any other name is scanned as ordinary text, so a secret pair inside it is
        // still found.
        if (!VD_Redaction::IsSecretName(name)) continue;
        size_t j = i;
        bool json = false;
        if (j < in.size() && in[j] == '"') { // the closing quote of a JSON member name
            ++j;
            json = true;
        }
        while (j < in.size() && in[j] == ' ') ++j;
        if (j >= in.size() || (in[j] != '=' && in[j] != ':')) continue;
        ++j;
        while (j < in.size() && in[j] == ' ') ++j;
        out.append(in.substr(i, j - i));
        if (j < in.size() && in[j] == '"') { // a JSON text value
            // A backslash skips the character after it, so an escaped quote does not end the
            // value. In a text cut short k can pass the end, hence the limit on i below.
            size_t k = j + 1;
            while (k < in.size() && in[k] != '"') k += in[k] == '\\' ? 2 : 1;
            out.push_back('"');
            out.append(VD_Redaction::Mark);
            if (k < in.size()) out.push_back('"');
            i = std::min(k + 1, in.size());
        } else {
            size_t k = j;
            // "token=abc&x=1" becomes "token=[redacted]&x=1". After a quoted name the value is a
            // bare JSON one, such as a number, and "&" does not end it.
            const std::string_view stop = json ? ",}] \r\n" : "&# \r\n\",;}";
            while (k < in.size() && stop.find(in[k]) == std::string_view::npos) ++k;
            if (k > j) out.append(VD_Redaction::Mark);
            i = k;
        }
    }
    return out;
}

// Signed tokens: "eyJ" + base64url, ".", base64url, ".", base64url.
void redactTokens(std::string& text) {
    // A JSON header that opens with a brace, a quote and a letter encodes to "eyJ".
    if (text.find("eyJ") == std::string::npos) return;
    std::string out;
    size_t start = 0;
    for (size_t at = text.find("eyJ"); at != std::string::npos; at = text.find("eyJ", at + 1)) {
        if (at < start || (at > 0 && base64UrlChar(text[at - 1]))) continue;
        size_t k = at, dots = 0;
        // The third dot ends the run, so the full stop of a sentence after a token stays in the
        // text.
        while (k < text.size() && (base64UrlChar(text[k]) || (text[k] == '.' && dots < 2))) {
            if (text[k] == '.') ++dots;
            ++k;
        }
        // Not a token: start is unchanged, so the passage is copied later as it stands.
        if (dots < 2) continue;
        out.append(text, start, at - start);
        out.append(VD_Redaction::Mark);
        start = k;
        at = k - 1;
    }
    out.append(text, start);
    text = std::move(out);
}

} // namespace

bool VD_Redaction::IsSecretName(std::string_view name) {
    for (std::string_view s : kSecretNames)
        if (engine::EqualsIgnoreCase(name, s)) return true;
    return false;
}

VD_Redaction::Secrets VD_Redaction::CurrentSecrets() {
    Secrets s;
    s.debug = !VD_Config::bReleaseVersion;
    s.values.push_back(VD_Profile::AccessToken());
    s.values.push_back(VD_Profile::AppSecret());
    if (extraSecrets)
        for (std::string& value : extraSecrets()) s.values.push_back(std::move(value));
    if (auto code = VD_Config::SecretCode()) s.values.push_back(*code);
    // Looked up without the singleton's warning: a log line must not log.
    VD_Config* config = engine::SceneSingleton<VD_Config>::kept();
    if (!config && engine::World::Current())
        config = engine::World::Current()->FindObjectOfType<VD_Config>(true);
    if (config) s.values.push_back(config->serverConfig.AppKey);
    return s;
}

std::string VD_Redaction::Redact(std::string_view text) {
    return Redact(text, CurrentSecrets());
}

std::string VD_Redaction::Redact(std::string_view text, const Secrets& secrets) {
    std::string out = redactPairs(text);
    redactTokens(out);
    for (const auto& s : secrets.values) replaceAll(out, s);
    return out;
}

void VD_Redaction::DebugLog(std::string_view text) {
    if (!VD_Config::bReleaseVersion) VD_Config::Log(Redact(text));
}

void VD_Redaction::DebugLog(std::string_view text, const Secrets& secrets) {
    if (secrets.debug) engine::Log::Debug(Redact(text, secrets));
}
