// What the log redaction takes out of a line, and what it leaves.
#include "client/VD_Redaction.h"

#include "client/VD_Config.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/VD_Profile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

struct RedactCase {
    const char* name;
    const char* in;
    const char* out;
};
void PrintTo(const RedactCase& c, std::ostream* os) {
    *os << c.name;
}

class Redaction : public ::testing::TestWithParam<RedactCase> {
protected:
    void SetUp() override {
        engine::PreferenceStore::UseFile(folder / "preferences.sqlite");
        VD_Profile::AccessToken("stored-token-123");
        VD_Config::SecretCodeEncrypted = "83,0,69,0,67,0,82,0,69,0,84,0"; // "SECRET"
    }
    void TearDown() override { VD_Config::SecretCodeEncrypted.clear(); }
    testing_support::TempFolder folder;
};

TEST_P(Redaction, TakesSecretsOut) {
    EXPECT_EQ(VD_Redaction::Redact(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Redaction,
    ::testing::Values(
        RedactCase{"query", "GET /a?app_key=k1&x=2&Password=p#f",
                   "GET /a?app_key=[redacted]&x=2&Password=[redacted]#f"},
        RedactCase{"json", R"({"access_token":"abc","n":1,"secret_code": "s"})",
                   R"({"access_token":"[redacted]","n":1,"secret_code": "[redacted]"})"},
        RedactCase{"jsonNumber", R"({"password":12345,"n":1})", R"({"password":[redacted],"n":1})"},
        RedactCase{"escapedQuote", R"({"password":"a\"b","n":1})",
                   R"({"password":"[redacted]","n":1})"},
        RedactCase{"jwt", "app_auth eyJhbGci.eyJzdWIi.c2ln done", "app_auth [redacted] done"},
        RedactCase{"storedValues", "token stored-token-123 and SECRET here",
                   "token [redacted] and [redacted] here"},
        RedactCase{"similarNames", "my_access_token_count=3 tokens=4",
                   "my_access_token_count=3 tokens=4"},
        RedactCase{"plain", "GET : http://h/audio_contents", "GET : http://h/audio_contents"},
        RedactCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
