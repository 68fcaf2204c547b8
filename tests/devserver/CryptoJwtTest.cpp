/*
 * Exercises the server's token, password and settings code directly, without starting a server.
 * One fixed token from a published standard anchors the JWT checks to an outside result, and the
 * others sign or encode a value, change one thing, and look for the exact refusal status. The
 * settings tests decode a stored secret code and then load the desktop app's own settings file, so
 * the app and the server are held to the same identity values.
 */
#include "devserver/Crypto.h"
#include "devserver/DevSettings.h"
#include "devserver/Jwt.h"
#include "tests/devserver/ServerFixture.h"

#include <gtest/gtest.h>

using devserver::Crypto;
using devserver::Jwt;
using devserver::JwtStatus;

TEST(Jwt, VerifiesTheHs256ExampleOfTheJwsStandard) {
    // Example A.1 of RFC 7515: written by someone else, so a symmetric bug cannot hide here.
    const std::string token = "eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9."
                              "eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxl"
                              "LmNvbS9pc19yb290Ijp0cnVlfQ."
                              "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
    // The key is stored as Base64url and must be decoded first, because the signature is computed
    // over the raw key bytes and not over their text.
    std::string key;
    ASSERT_TRUE(Crypto::Base64UrlDecode(
        "AyM1SysPpbyDfgZld3umj1qzKObwVMkoqQ-EstJQLr_T-1qS0gZH75aKtMN3Yj0iPS4hcgUuTwjAzZr1Z9CAow",
        key));
    nlohmann::ordered_json claims;
    ASSERT_EQ(Jwt::Verify(token, key, claims), JwtStatus::Valid);
    EXPECT_EQ(claims["iss"], "joe");
    // One extra byte at the end of the key is enough to break the signature.
    EXPECT_EQ(Jwt::Verify(token, key + "x", claims), JwtStatus::BadSignature);
}

TEST(Jwt, RefusesTamperingAndTheNoneAlgorithm) {
    nlohmann::ordered_json claims = {{"app_id", "a"}, {"n", 1}};
    std::string token = Jwt::Sign(claims, "secret");
    nlohmann::ordered_json out;
    ASSERT_EQ(Jwt::Verify(token, "secret", out), JwtStatus::Valid);
    EXPECT_EQ(out, claims);
    // An empty key has to fail as a bad signature, just like any other wrong key.
    EXPECT_EQ(Jwt::Verify(token, "", out), JwtStatus::BadSignature);

    std::string forged = token;
    size_t dot = forged.find('.');
    // Swaps only the middle part: it starts after the first dot and its length stops before the
    // last one. Header and signature stay genuine, so the signature alone can give the change
    // away.
    forged.replace(dot + 1, forged.rfind('.') - dot - 1,
                   Crypto::Base64UrlEncode(R"({"app_id":"b","n":1})"));
    EXPECT_EQ(Jwt::Verify(forged, "secret", out), JwtStatus::BadSignature);

    // The trailing dot leaves an empty third part, so the token still has three parts and is
    // refused for its algorithm, not for its shape.
    std::string none = Crypto::Base64UrlEncode(R"({"alg":"none"})") + "." +
                       Crypto::Base64UrlEncode(claims.dump()) + ".";
    EXPECT_EQ(Jwt::Verify(none, "secret", out), JwtStatus::WrongAlgorithm);
    // The first four have the wrong number of parts; the last has three, but of characters outside
    // the Base64url alphabet.
    for (const char* bad : {"", "abc", "a.b", "a.b.c.d", "!!.??.**"})
        EXPECT_EQ(Jwt::Verify(bad, "secret", out), JwtStatus::Malformed) << bad;
}

TEST(Crypto, Base64UrlRoundTripsEveryLength) {
    std::string data;
    // Each pass checks the data before adding a byte, so lengths 0 to 39 are covered, with every
    // remainder modulo 3.
    for (int n = 0; n < 40; ++n) {
        std::string decoded;
        ASSERT_TRUE(Crypto::Base64UrlDecode(Crypto::Base64UrlEncode(data), decoded));
        EXPECT_EQ(decoded, data);
        data.push_back(static_cast<char>(n * 37 + 200));
    }
    // The bits 111110 111111 1111(00) are the values 62, 63 and 60, which gives "-", "_" and "8".
    // Both characters that differ from plain Base64 appear, and no padding follows.
    EXPECT_EQ(Crypto::Base64UrlEncode("\xfb\xff"), "-_8");
}

TEST(Crypto, PasswordHashesAreSaltedAndVerifyOnlyTheRightPassword) {
    std::string a = Crypto::HashPassword("correct horse", 1000);
    std::string b = Crypto::HashPassword("correct horse", 1000);
    // Equal passwords must give different stored strings, so a caller has to use VerifyPassword
    // and cannot compare hashes.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find("correct horse"), std::string::npos);
    EXPECT_TRUE(Crypto::VerifyPassword("correct horse", a));
    EXPECT_FALSE(Crypto::VerifyPassword("correct horsE", a));
    // A stored string of another scheme, or one whose numeric fields are all zero, counts as a
    // mismatch.
    EXPECT_FALSE(Crypto::VerifyPassword("correct horse", "plain:correct horse"));
    EXPECT_FALSE(Crypto::VerifyPassword("x", "pbkdf2-sha256$0$00$00"));
}

TEST(DevSettings, DecodesTheStoredSecretCode) {
    std::string out;
    // Each character takes two numbers, low byte first: 65,0 is "A" and 66,0 is "B". The refused
    // inputs are an odd count, a number above 255, an empty item, a letter, and no input.
    ASSERT_TRUE(devserver::DevSettings::DecodeSecretCode("65,0,66,0", out));
    EXPECT_EQ(out, "AB");
    for (const char* bad : {"65,0,66", "65,0,256,0", "65,,66,0", "a,0", ""})
        EXPECT_FALSE(devserver::DevSettings::DecodeSecretCode(bad, out)) << bad;
}

TEST(DevSettings, TheDesktopAppSettingsFileGivesTheServerItsIdentity) {
    auto s = devserver::DevSettings::LoadFile(
        (devserver_test::SourceDir() / "app/settings/desktop.json").string());
    EXPECT_EQ(s.secretCode.size(), 21u);
    EXPECT_FALSE(s.appId.empty());
    EXPECT_FALSE(s.appKey.empty());
    EXPECT_FALSE(s.campaignId.empty());
    auto root = nlohmann::json::parse(
        devserver_test::ReadFile(devserver_test::SourceDir() / "app/settings/desktop.json"));
    EXPECT_TRUE(root["bDevelopment"].get<bool>());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means
    // "begins with".
    EXPECT_EQ(root["sandboxHost"].get<std::string>().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_THROW(devserver::DevSettings::FromJsonText("{}"), std::runtime_error);
}
