#pragma once
// The application identity the server checks requests against. It is read from the desktop
// app's own settings file, so app and server cannot disagree.

#include <string>

namespace devserver {

struct DevSettings {
    std::string appName;
    std::string appId;
    std::string appKey;
    std::string secretCode; // decoded from its stored form
    std::string bundleId;
    std::string campaignMongoId;
    std::string campaignId;
    std::string campaignKey;
    std::string configName = "global-settings";
    int bonusCredits = 500;
    // The Facebook app the login stand-in serves and the secret of its token checks.
    std::string facebookAppId;
    std::string facebookAppSecret;
    // Signing key of the "app_auth" header: the app signs with its stored "AppSecret", which it
    // never receives, so the shared value is the empty text. The access token inside is what
    // authenticates the caller.
    std::string appAuthKey;

    // Throws std::runtime_error with a readable reason when the file is missing or malformed.
    static DevSettings LoadFile(const std::string& path);
    static DevSettings FromJsonText(const std::string& text);
    // The stored form: UTF-16LE bytes as decimal numbers joined by ","; false when malformed.
    static bool DecodeSecretCode(const std::string& stored, std::string& out);
    static std::string EncodeSecretCode(const std::string& secret);
};

} // namespace devserver
