/*
 * Checks what the server turns away and what it writes to its log. Two table-driven suites each
 * start from a request that would be accepted and change one thing, so the expected code can be
 * traced to that change. The other tests cover the method override, unknown paths, wrong methods
 * and the request log. Refusals in the two suites come as HTTP 200 with the code in the body,
 * while an unknown path or a wrong method sets the HTTP status too.
 */
#include "tests/devserver/LogCapture.h"
#include "tests/devserver/ServerFixture.h"

namespace devserver_test {
namespace {

// A complete and valid page request, so a refusal in the cases that use it never comes from the
// paging fields.
const Form kCatalogPage = {
    {"order_by", "index"}, {"order", "1"}, {"page_index", "0"}, {"count_per_page", "120"}};

struct FieldCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* field;
    const char* value; // nullptr removes the field
    int code;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class AppFieldsTest : public ServerTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(AppFieldsTest, CatalogRequestIsJudgedByItsApplicationFields) {
    const FieldCase& c = GetParam();
    Form form = With(AppFields(), kCatalogPage);
    if (c.value)
        form[c.field] = c.value;
    else
        form.erase(c.field);
    // The edited form is sent through client_ as it stands. GetApp adds the application fields
    // itself and would put a removed one back.
    auto r = client_->Get("/audio_contents?" + TestClient::Query(form));
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(Code(r), c.code) << r.body;
    // Clients can rely on a refusal carrying text in "message", where an accepted request carries
    // data.
    if (c.code != 200) {
        EXPECT_TRUE(Body(r)["message"].is_string());
    }
}

// A field that is missing or cannot be read gives 400; one that is readable but does not match the
// application gives 403. "AllPresent" sets a valid platform and so leaves the form acceptable. The
// access token must be present even here, although its value is not checked, as the last case
// shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppFieldsTest,
    ::testing::Values(FieldCase{"AllPresent", "platform", "android", 200},
                      FieldCase{"NoAppId", "app_id", nullptr, 400},
                      FieldCase{"NoSecret", "secret_code", nullptr, 400},
                      FieldCase{"NoAccessToken", "access_token", nullptr, 400},
                      FieldCase{"NoBundleCode", "bundle_code", nullptr, 400},
                      FieldCase{"WrongAppId", "app_id", "1", 403},
                      FieldCase{"WrongKey", "app_key", "app_key", 403},
                      FieldCase{"WrongSecret", "secret_code", "LvDev-7Qk2-Mx9p-R4tZW", 403},
                      // The signed header's seed counts seconds; the fields' seed counts ticks.
                      FieldCase{"SeedInSeconds", "random_seed", "891234567", 400},
                      FieldCase{"SeedNotANumber", "random_seed", "soon", 400},
                      FieldCase{"BundleCodeFraction", "bundle_code", "1.5", 400},
                      // Catalog requests do not need a sign-in, even with a stale token.
                      FieldCase{"UnknownTokenIsIgnored", "access_token", "deadbeef", 200}),
    [](const auto& info) { return std::string(info.param.name); });

struct SignedCase {
    const char* name;
    // Gets the valid headers, the server's settings and the player's token, and edits the headers
    // in place.
    std::function<void(std::map<std::string, std::string>&, const devserver::DevSettings&,
                       const std::string&)>
        tamper;
    int code;
};

void PrintTo(const SignedCase& c, std::ostream* os) {
    *os << c.name;
}

class SignedHeadersTest : public ServerTest, public ::testing::WithParamInterface<SignedCase> {};

TEST_P(SignedHeadersTest, PlayerUpdateIsJudgedByItsSignedHeaders) {
    std::string token = Register("signed@example.com");
    // The headers are built for a token that was really issued, so the untouched set passes and a
    // case has to break it itself.
    auto headers = SignedHeaders(token);
    GetParam().tamper(headers, settings_, token);
    auto r = client_->Post("/v2/player/gems",
                           {{"gems_to_add", "5"}, {"iap_id", "x"}, {"game_type", "y"}}, headers);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(Code(r), GetParam().code) << r.body;
    // Nothing changes unless the request was accepted.
    auto user = Body(GetApp("/user", {}, token));
    // A new player has no gems, so the balance is 5 after an accepted request and 0 after a
    // refused one. It is read through a path that does not use the signed headers.
    EXPECT_EQ(user["player"]["gems"].get<int>(), GetParam().code == 200 ? 5 : 0);
}

// Builds the claims of a valid "app_auth" header except for what the caller varies. Each inner
// pair starts with a string, which is why Json makes an object of the list and not an array.
Json AuthClaims(const std::string& token, Json seed) {
    return {{"access_token", token},
            {"platform", "android"},
            {"bundle_code", 1},
            {"random_seed", seed},
            {"application_code", "mm"}};
}

// The codes follow a pattern: 400 for a header that is missing or has a malformed claim, 401 for a
// bad signature or unknown token, and 403 for a properly signed header that names another
// application.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignedHeadersTest,
    ::testing::Values(
        SignedCase{"Valid", [](auto&, auto&, auto&) {}, 200},
        SignedCase{"MissingAppInfo", [](auto& h, auto&, auto&) { h.erase("app_info"); }, 400},
        SignedCase{"AppInfoSignedWithWrongKey",
                   [](auto& h, const auto& s, auto&) {
                       // The claims are all correct, so only the signing key can cause the 401.
                       h["app_info"] = devserver::Jwt::Sign({{"app_id", s.appId},
                                                             {"app_key", s.appKey},
                                                             {"secret_code", s.secretCode}},
                                                            "not-the-secret");
                   },
                   401},
        SignedCase{"AppInfoNamesAnotherApp",
                   [](auto& h, const auto& s, auto&) {
                       // Here the key is the right one, so the signature holds and the refusal
                       // comes from the application id.
                       h["app_info"] = devserver::Jwt::Sign({{"app_id", "other"},
                                                             {"app_key", s.appKey},
                                                             {"secret_code", s.secretCode}},
                                                            s.secretCode);
                   },
                   403},
        SignedCase{"AppAuthTampered",
                   [](auto& h, auto&, auto&) {
                       // A middle character of the signature: every bit of it counts.
                       char& c = h["app_auth"][h["app_auth"].size() - 5];
                       // The replacement must differ from what was there: writing 'A' over an 'A'
                       // would leave the header valid and make the case fail now and then.
                       c = c == 'A' ? 'B' : 'A';
                   },
                   401},
        SignedCase{
            "AppAuthSeedInTicks",
            [](auto& h, auto&, const std::string& t) {
                // Turns seconds into ticks of a ten-millionth of a second, then halves them as the
                // accepted seeds are halved. The result is about 3.2e17, which fits in 64 bits but
                // is far beyond any seed in seconds.
                h["app_auth"] = devserver::Jwt::Sign(
                    AuthClaims(t, (ServerTest::UnixNow() + 62135596800LL) * 10'000'000LL / 2), "");
            },
            400},
        SignedCase{"AppAuthBundleCodeAsText",
                   [](auto& h, auto&, const std::string& t) {
                       // The seed is acceptable, so the type of "bundle_code" alone decides: the
                       // text "1" is refused where the number 1 passes.
                       Json claims = AuthClaims(t, ServerTest::UnixNow() / 2);
                       claims["bundle_code"] = "1";
                       h["app_auth"] = devserver::Jwt::Sign(claims, "");
                   },
                   400},
        SignedCase{"UnknownToken",
                   [](auto& h, auto&, auto&) {
                       // Well formed and properly signed, but the token belongs to nobody. A
                       // catalog request would let that pass; a player update does not.
                       h["app_auth"] =
                           devserver::Jwt::Sign(AuthClaims("feed", ServerTest::UnixNow() / 2), "");
                   },
                   401}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, MethodOverrideIsHonouredOnPostOnly) {
    std::string token = Register("override@example.com");
    // The app sends PUT and DELETE as POST with the override header.
    auto r =
        client_->Post("/user/logout", AppFields(token), {{"X-HTTP-Method-Override", "DELETE"}});
    EXPECT_EQ(r.status, 405);
    EXPECT_EQ(Code(r), 405);
    // The reply's header names are looked up in lower case.
    EXPECT_EQ(r.headers["allow"], "POST");
    EXPECT_EQ(Code(GetApp("/user", {}, token)), 200) << "the refused logout must not sign out";

    // On a GET the header is refused outright with 400, even though DELETE is a method the server
    // knows.
    r = client_->Get("/audio_groups?" + TestClient::Query(With(AppFields(), kCatalogPage)),
                     {{"X-HTTP-Method-Override", "DELETE"}});
    EXPECT_EQ(Code(r), 400);
    // An unknown method name is a malformed request, so it gives 400 and not the 405 that DELETE
    // got.
    r = client_->Post("/user/logout", AppFields(token), {{"X-HTTP-Method-Override", "BREW"}});
    EXPECT_EQ(Code(r), 400);
    // Naming the method already in use is allowed. This comes last because it really signs the
    // user out, and the steps above need the token.
    r = client_->Post("/user/logout", AppFields(token), {{"X-HTTP-Method-Override", "POST"}});
    EXPECT_EQ(Code(r), 200);
}

TEST_F(ServerTest, UnknownPathsAndMethodsGetClearEnvelopes) {
    auto r = GetApp("/no_such_thing");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(Code(r), 404);
    // A guest sign-in with one slash is a client mistake the reply names.
    r = PostApp("/user/authenticate/guest", {{"device_id", "d"}});
    EXPECT_EQ(r.status, 404);
    EXPECT_NE(Body(r)["message"].get<std::string>().find("//user/authenticate/guest"),
              std::string::npos);
    // The path exists but takes only POST, so the answer is 405 and not 404.
    r = GetApp("/user/register");
    EXPECT_EQ(r.status, 405);
    // A body that is not a form at all still gets an envelope.
    r = client_->Send("POST", "/user/register", "\x01\x02{not a form",
                      {{"Content-Type", "application/json"}}, 5000);
    EXPECT_EQ(Code(r), 400);
}

TEST_F(ServerTest, RequestLogNamesThePathButNeverTheSecrets) {
    // Must exist before the first request, or the line for the registration would be missed.
    LogCapture capture;
    std::string token = Register("log@example.com", "hunter2-password");
    GetApp("/audio_groups", kCatalogPage, token);
    // A line holds the method, the path without its query, the HTTP status and the code from the
    // body. These two checks also prove that lines were captured; with none, the loop below would
    // pass without testing anything.
    ASSERT_TRUE(capture.Contains("GET /audio_groups 200 code 200"));
    ASSERT_TRUE(capture.Contains("POST /user/register 200 code 200"));
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.find(settings_.secretCode), std::string::npos) << line;
        EXPECT_EQ(line.find(settings_.appKey), std::string::npos) << line;
        // The token was sent as a field of the GET above, so a logged query string would be caught
        // here.
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    }
}

class QuietLogTest : public ServerTest {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.logLevel = spdlog::level::warn;
    }
};

TEST_F(QuietLogTest, AboveInfoTheRequestLinesAreLeftOut) {
    LogCapture capture;
    EXPECT_EQ(Code(client_->Get("/check_connection")), 200);
    // A refused request is covered as well: its line must not be raised to a warning.
    EXPECT_EQ(Code(GetApp("/no_such_thing")), 404);
    EXPECT_FALSE(capture.Contains("/check_connection")) << "a line per request at warning level";
    EXPECT_FALSE(capture.Contains("/no_such_thing"));
}

TEST(LogLevel, NamesTheLevelsTheOptionOffers) {
    spdlog::level::level_enum level = spdlog::level::info;
    // The first entry spells out std::pair because the list's element type is deduced from it; the
    // braces after it are then converted to that type.
    for (auto [name, expected] : {std::pair{"debug", spdlog::level::debug},
                                  {"info", spdlog::level::info},
                                  {"warning", spdlog::level::warn},
                                  {"error", spdlog::level::err},
                                  {"off", spdlog::level::off}}) {
        EXPECT_TRUE(devserver::Log::ParseLevel(name, level)) << name;
        // Each expected level differs from the one before it, starting from info, so a call that
        // returns true without setting the level is caught.
        EXPECT_EQ(level, expected) << name;
    }
    // Names match exactly and in lower case. "warn" is refused although spdlog's own constant is
    // called that; the option's word is "warning".
    for (const char* wrong : {"", "INFO", "warn", "verbose"})
        EXPECT_FALSE(devserver::Log::ParseLevel(wrong, level)) << wrong;
}

} // namespace
} // namespace devserver_test
