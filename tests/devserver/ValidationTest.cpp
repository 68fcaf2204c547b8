// The phone-number rule that registration, "/user/ph_no" and the verification page share.
#include "devserver/Validation.h"

#include "tests/devserver/ServerFixture.h"

namespace devserver_test {
namespace {

struct PhoneCase {
    const char* name;
    const char* text;
    bool valid;
};

void PrintTo(const PhoneCase& c, std::ostream* os) {
    *os << c.name;
}

class PhoneRuleTest : public ::testing::TestWithParam<PhoneCase> {};

TEST_P(PhoneRuleTest, JudgesTheNumber) {
    EXPECT_EQ(devserver::IsPhoneNumber(GetParam().text), GetParam().valid) << GetParam().text;
}

const PhoneCase kPhoneCases[] = {
    {"LocalMyanmar", "09791234567", true},
    {"InternationalMyanmar", "+959791234567", true},
    {"SixDigits", "123456", true},
    {"FifteenDigits", "123456789012345", true},
    {"FifteenDigitsWithPlus", "+123456789012345", true},
    {"FiveDigits", "12345", false},
    // The "+" is no digit: it does not make up for a missing one.
    {"FiveDigitsWithPlus", "+12345", false},
    {"SixteenDigits", "1234567890123456", false},
    {"SixteenDigitsWithPlus", "+1234567890123456", false},
    {"Spaces", "09 791 234 567", false},
    {"Dashes", "09-791-234-567", false},
    {"PlusInside", "09+791234567", false},
    {"TwoPluses", "++959791234567", false},
    {"PlusOnly", "+", false},
    {"Empty", "", false},
    {"Letters", "call me", false},
};

INSTANTIATE_TEST_SUITE_P(Numbers, PhoneRuleTest, ::testing::ValuesIn(kPhoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PhonePathsTest : public ServerTest, public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(PhonePathsTest, RegistrationKeepsOnlyANumberThePhonePathAccepts) {
    const PhoneCase& c = GetParam();
    auto r = PostApp(
        "/user/register",
        {{"email", "phone-rule@example.com"}, {"password", "secret-pass"}, {"phone_no", c.text}});
    ASSERT_EQ(Code(r), 200) << r.body << " (a number the server cannot use never fails sign-up)";
    const Json user = Body(r)["user"];
    bool kept = false;
    for (const char* key : {"ph_ooredoo", "ph_telenor", "ph_mpt", "ph_mytel"})
        kept = kept || user[key] == c.text;
    EXPECT_EQ(kept, c.valid) << user.dump();
    const std::string token = Body(r)["token"]["token"];
    EXPECT_EQ(Code(PostApp("/user/ph_no", {{"ph_no", c.text}}, token)), c.valid ? 200 : 400);
}

// The numbers on which the two rules used to disagree, and one each side agreed on.
INSTANTIATE_TEST_SUITE_P(Numbers, PhonePathsTest,
                         ::testing::Values(kPhoneCases[1], kPhoneCases[5], kPhoneCases[6],
                                           kPhoneCases[7]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, TheVerificationPageReadsAnUnencodedPlusAsThePlus) {
    // The app puts the number into the page address as entered, so "+" reaches the server as
    // a space.
    auto page = client_->Get("/account_kit?ph_no=+959791234567&access_token=" +
                             Register("plus@example.com"));
    EXPECT_EQ(page.status, 200) << page.body;
    EXPECT_NE(page.body.find("A code was sent to +959791234567"), std::string::npos) << page.body;
    EXPECT_EQ(devserver::PhoneFromPageAddress("09791234567"), "09791234567");
}

} // namespace
} // namespace devserver_test
