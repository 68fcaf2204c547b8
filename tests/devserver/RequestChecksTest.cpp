/*
 * Sends requests to a running test server and checks both how it judges them and what it writes to
 * its log. Each table-driven group starts from a request that should pass, spoils one thing and
 * compares the verdict, while the refusal group writes raw bytes to a socket to reach the layer
 * below the routes. A reply carries two results, the HTTP status and the "code" in its JSON
 * envelope, and they can differ: a request with wrong application fields still comes back as HTTP
 * 200. The log tests share process-wide log state, so they set the level and the target they
 * depend on.
 */
#include "tests/devserver/LogCapture.h"
#include "tests/devserver/RawConnection.h"
#include "tests/devserver/ServerFixture.h"

#include <zlib.h>

#include <set>

namespace devserver_test {
namespace {

// Completes a catalog request, so that a refusal can only come from the part a test has changed.
const Form kCatalogPage = {
    {"order_by", "index"}, {"order", "1"}, {"page_index", "0"}, {"count_per_page", "120"}};

// One change to an otherwise valid catalog form. The code is the one expected in the envelope, not
// the HTTP status, which stays 200 in every case.
struct FieldCase {
    const char* name;
    const char* field;
    const char* value; // nullptr removes the field
    int code;
};

// GoogleTest finds this overload by the argument's type and uses it in its messages. Without it a
// failing case would be printed as the raw bytes of the struct, pointers included.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class AppFieldsTest : public ServerTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(AppFieldsTest, CatalogRequestIsJudgedByItsApplicationFields) {
    const FieldCase& c = GetParam();
    Form form = With(AppFields(), kCatalogPage);
    // A null value has to take the erase branch, because assigning a null char pointer to a
    // std::string is undefined.
    if (c.value)
        form[c.field] = c.value;
    else
        form.erase(c.field);
    auto r = client_->Get("/audio_contents?" + TestClient::Query(form));
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(Code(r), c.code) << r.body;
    // A refusal must also carry a text message, so a bare code is not enough.
    if (c.code != 200) {
        EXPECT_TRUE(Body(r)["message"].is_string());
    }
}

// The codes follow a pattern: 400 for a field that is missing or cannot be read as its type or
// unit, 403 for a well-formed field that names the wrong app, key or secret. The lambda turns the
// case name into the test's suffix, so names must be unique and hold only letters, digits and
// underscores.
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

// One way to spoil a valid set of signed headers. The function edits the map in place and also
// gets the server's settings and the user's token, so it can sign a replacement that is wrong in a
// single respect.
struct SignedCase {
    const char* name;
    std::function<void(std::map<std::string, std::string>&, const devserver::DevSettings&,
                       const std::string&)>
        tamper;
    int code;
};

void PrintTo(const SignedCase& c, std::ostream* os) {
    *os << c.name;
}

class SignedHeadersTest : public ServerTest, public ::testing::WithParamInterface<SignedCase> {};

// Each case registers its own user, whose gems start at 0, so the balance afterwards shows whether
// the update went through.
TEST_P(SignedHeadersTest, PlayerUpdateIsJudgedByItsSignedHeaders) {
    std::string token = Register("signed@example.com");
    auto headers = SignedHeaders(token);
    GetParam().tamper(headers, settings_, token);
    auto r = client_->Post("/v2/player/gems",
                           {{"gems_to_add", "5"}, {"iap_id", "x"}, {"game_type", "y"}}, headers);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(Code(r), GetParam().code) << r.body;
    // Nothing changes unless the request was accepted.
    auto user = Body(GetApp("/user", {}, token));
    // The balance is read with the genuine token rather than the tampered headers, so it can be
    // checked after a refusal too. "Valid" must go from 0 to 5; a 401 case must still show 0.
    EXPECT_EQ(user["player"]["gems"].get<int>(), GetParam().code == 200 ? 5 : 0);
}

// Well-formed claims for the app_auth header. The seed is a Json value and the token a parameter,
// so that a case can get one claim wrong and keep the others right.
Json AuthClaims(const std::string& token, Json seed) {
    return {{"access_token", token},
            {"platform", "android"},
            {"bundle_code", 1},
            {"random_seed", seed},
            {"application_code", "mm"}};
}

// Here 400 means a header is absent or a claim is malformed, 401 that a signature or the token
// does not hold, and 403 that a correctly signed header names another app.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignedHeadersTest,
    ::testing::Values(
        SignedCase{"Valid", [](auto&, auto&, auto&) {}, 200},
        SignedCase{"MissingAppInfo", [](auto& h, auto&, auto&) { h.erase("app_info"); }, 400},
        SignedCase{"AppInfoSignedWithWrongKey",
                   [](auto& h, const auto& s, auto&) {
                       // The claims are all correct, so only the signature can cause the refusal.
                       h["app_info"] = devserver::Jwt::Sign({{"app_id", s.appId},
                                                             {"app_key", s.appKey},
                                                             {"secret_code", s.secretCode}},
                                                            "not-the-secret");
                   },
                   401},
        SignedCase{"AppInfoNamesAnotherApp",
                   [](auto& h, const auto& s, auto&) {
                       // Signed with the real secret, so the signature holds and the request gets
                       // as far as the app_id comparison: hence 403 and not 401.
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
                       // Picks a letter that differs from the present one. Always writing 'A'
                       // would leave the signature intact whenever it already had an 'A' there.
                       c = c == 'A' ? 'B' : 'A';
                   },
                   401},
        SignedCase{
            "AppAuthSeedInTicks",
            [](auto& h, auto&, const std::string& t) {
                // The other cases pass UnixNow() / 2. With a clock of 1,700,000,000 that is
                // 850,000,000, while this expression gives about 3.2e17, which still fits in 64
                // bits, so the seed is refused for its size and not for an overflow.
                h["app_auth"] = devserver::Jwt::Sign(
                    AuthClaims(t, (ServerTest::UnixNow() + 62135596800LL) * 10'000'000LL / 2), "");
            },
            400},
        SignedCase{"AppAuthBundleCodeAsText",
                   [](auto& h, auto&, const std::string& t) {
                       Json claims = AuthClaims(t, ServerTest::UnixNow() / 2);
                       // The same value as a string instead of a number, so the type alone is at
                       // fault.
                       claims["bundle_code"] = "1";
                       h["app_auth"] = devserver::Jwt::Sign(claims, "");
                   },
                   400},
        SignedCase{"UnknownToken",
                   [](auto& h, auto&, auto&) {
                       // Everything but the token is well formed, which makes this a 401 and not a
                       // 400. Catalog requests, by contrast, ignore an unknown token.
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
    // The override turns the POST into a DELETE, which this path does not offer. Unlike a field
    // error, this shows in the HTTP status as well, and the Allow header names the method that
    // works.
    EXPECT_EQ(r.status, 405);
    EXPECT_EQ(Code(r), 405);
    EXPECT_EQ(r.headers["allow"], "POST");
    EXPECT_EQ(Code(GetApp("/user", {}, token)), 200) << "the refused logout must not sign out";

    r = client_->Get("/audio_groups?" + TestClient::Query(With(AppFields(), kCatalogPage)),
                     {{"X-HTTP-Method-Override", "DELETE"}});
    // The query is a complete catalog request, so the 400 is due to the override header on a GET.
    EXPECT_EQ(Code(r), 400);
    r = client_->Post("/user/logout", AppFields(token), {{"X-HTTP-Method-Override", "BREW"}});
    EXPECT_EQ(Code(r), 400);
    // Naming POST on a POST is accepted. This step has to stay last, since it really signs the
    // user out and the earlier ones need the token.
    r = client_->Post("/user/logout", AppFields(token), {{"X-HTTP-Method-Override", "POST"}});
    EXPECT_EQ(Code(r), 200);
}

// Unlike wrong application fields, a wrong path or method is reported in the HTTP status itself.
TEST_F(ServerTest, UnknownPathsAndMethodsGetClearEnvelopes) {
    auto r = GetApp("/no_such_thing");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(Code(r), 404);
    // A guest sign-in with one slash is a client mistake the reply names.
    r = PostApp("/user/authenticate/guest", {{"device_id", "d"}});
    EXPECT_EQ(r.status, 404);
    EXPECT_NE(Body(r)["message"].get<std::string>().find("//user/authenticate/guest"),
              std::string::npos);
    r = GetApp("/user/register");
    EXPECT_EQ(r.status, 405);
    // A body that is not a form at all still gets an envelope.
    r = client_->Send("POST", "/user/register", "\x01\x02{not a form",
                      {{"Content-Type", "application/json"}}, 5000);
    EXPECT_EQ(Code(r), 400);
}

// Compresses in a single call, which works because the output buffer is sized for the worst case
// beforehand.
std::string Gzip(const std::string& text) {
    z_stream z{};
    // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of
    // its own, to match the "Content-Encoding: gzip" the request announces.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound reads the settings from the stream, so it must come after deflateInit2.
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    // The cast is there because next_in may be declared non-const; deflate does not write to its
    // input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes written; the leftover zeros would otherwise be
    // sent and counted in Content-Length.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Requests refused before any route sees them, by the HTTP library or the connection's limits.
struct RefusalCase {
    const char* name;
    // The exact bytes to send, head and body. A std::string keeps its length, so the zero bytes in
    // a packed body survive.
    std::string request;
    // Expected twice in the reply: on the status line and as the envelope's "code".
    int status;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<RefusalCase> RefusalCases() {
    std::string ranges = "bytes=0-0";
    // Gives "bytes=0-0,1-1," and so on up to "2999-2999", 3000 ranges in about 28 KB. That is less
    // than the 40,000-byte header that must earn a 431, so the expected 400 is about the ranges
    // and not the size of the head.
    for (int i = 1; i < 3000; ++i) ranges += "," + std::to_string(i) + "-" + std::to_string(i);
    // Small on the wire, above the 1 MiB limit once unpacked.
    const std::string packed = Gzip("a=" + std::string(3 << 20, '0'));
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    // The announced body is 1 GiB but none of it is sent, so the 413 has to come from
    // Content-Length alone. The packed body sends a truthful, small Content-Length and can only be
    // refused while unpacking.
    return {
        {"MalformedRangeOnAPost",
         "POST /user/register HTTP/1.1\r\nHost: x\r\nRange: bytes=abc\r\n" + form +
             "Content-Length: 3\r\n\r\na=b",
         416},
        {"ThousandsOfRanges",
         "GET /check_connection HTTP/1.1\r\nHost: x\r\nRange: " + ranges + "\r\n\r\n", 400},
        {"PackedBodyAboveTheLimit",
         "POST /user/register HTTP/1.1\r\nHost: x\r\n" + form +
             "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(packed.size()) +
             "\r\n\r\n" + packed,
         413},
        {"AnnouncedBodyAboveTheLimit",
         "POST /user/register HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n", 413},
        {"AddressTooLong",
         "GET /check_connection?" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"HeadTooLarge",
         "GET /check_connection HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(40000, 'a') +
             "\r\n\r\n",
         431},
        {"UnknownMethod", "BREW /check_connection HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"BrokenRequestLine", "GET\r\nHost: x\r\n\r\n", 400},
    };
}

class RefusalTest : public ServerTest, public ::testing::WithParamInterface<RefusalCase> {};

// Uses a bare socket because an HTTP client library would not send a request line as broken as
// some of these.
TEST_P(RefusalTest, EveryRefusalCarriesTheEnvelope) {
    RawConnection raw(port_);
    ASSERT_TRUE(raw.Connected());
    raw.Send(GetParam().request);
    // Stops at the first closing brace instead of waiting for the server to close the connection.
    // This relies on the envelope being a flat object.
    const std::string reply = raw.ReadUntil("}", 1, 10000);
    const std::string status = "HTTP/1.1 " + std::to_string(GetParam().status) + " ";
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test.
    ASSERT_EQ(reply.rfind(status, 0), 0u) << reply.substr(0, 200);
    EXPECT_NE(reply.find("Content-Type: application/json\r\n"), std::string::npos) << reply;
    const size_t headEnd = reply.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    // With exceptions turned off, bad JSON yields a discarded value, which fails the is_object
    // check below and prints the reply.
    const Json envelope = Json::parse(reply.substr(headEnd + 4), nullptr, false);
    ASSERT_TRUE(envelope.is_object()) << reply;
    EXPECT_EQ(envelope.value("code", 0), GetParam().status) << reply;
    EXPECT_FALSE(envelope.value("message", std::string()).empty()) << reply;
}

INSTANTIATE_TEST_SUITE_P(Requests, RefusalTest, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, RequestLogNamesThePathButNeverTheSecrets) {
    LogCapture capture;
    std::string token = Register("log@example.com", "hunter2-password");
    GetApp("/audio_groups", kCatalogPage, token);
    // These two checks come first because the loop below would pass on an empty log. They also fix
    // the form of a line: method, path without the query, HTTP status, envelope code.
    ASSERT_TRUE(capture.Contains("GET /audio_groups 200 code 200"));
    ASSERT_TRUE(capture.Contains("POST /user/register 200 code 200"));
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.find(settings_.secretCode), std::string::npos) << line;
        EXPECT_EQ(line.find(settings_.appKey), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        // Looks for the start of the password only, so that a shortened copy is caught as well.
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
    // Checking the codes proves that both requests were answered; otherwise the missing log lines
    // would show nothing. The second one is a 404, so a refusal counts as an ordinary request line
    // too.
    EXPECT_EQ(Code(client_->Get("/check_connection")), 200);
    EXPECT_EQ(Code(GetApp("/no_such_thing")), 404);
    EXPECT_FALSE(capture.Contains("/check_connection")) << "a line per request at warning level";
    EXPECT_FALSE(capture.Contains("/no_such_thing"));
}

// The log belongs to the whole process, so the fixture sets the level it needs and puts the target
// back afterwards.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { devserver::Log::SetLevel(spdlog::level::info); }
    void TearDown() override {
        // Moves the log off the file before its directory is removed.
        devserver::Log::ToStandardError();
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        fs::remove_all(dir_, ec);
    }
    fs::path dir_ = MakeTempDir();
};

TEST_F(LogFileTest, TheLogRollsOverAtItsSizeAndKeepsTwoFiles) {
    const fs::path file = dir_ / "devserver.log";
    devserver::Log::ToFile(file.string(), 4096);
    const std::string filler(100, 'x');
    // Every line has at least 107 characters, so 500 of them make over 53,000 bytes, about 13
    // times the limit. The log must roll over repeatedly and drop old files, not just rename one.
    for (int i = 0; i < 500; ++i) devserver::Log::Info("line " + std::to_string(i) + " " + filler);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"devserver.1.log", "devserver.log"}));
    for (const std::string& name : names) EXPECT_LE(fs::file_size(dir_ / name), 4096u) << name;
    // The newest line has to be in the file with the plain name, not in the rolled one.
    EXPECT_NE(ReadFile(file).find("line 499 " + filler), std::string::npos);
    // Under a plain file, no log can be written.
    EXPECT_THROW(devserver::Log::ToFile((file / "x.log").string(), 4096), std::runtime_error);
}

TEST(LogLevel, NamesTheLevelsTheOptionOffers) {
    spdlog::level::level_enum level = spdlog::level::info;
    // Only the first entry spells out std::pair; the others take their type from it.
    for (auto [name, expected] : {std::pair{"debug", spdlog::level::debug},
                                  {"info", spdlog::level::info},
                                  {"warning", spdlog::level::warn},
                                  {"error", spdlog::level::err},
                                  {"off", spdlog::level::off}}) {
        EXPECT_TRUE(devserver::Log::ParseLevel(name, level)) << name;
        // The level starts at info but is debug by the time "info" is parsed, so each step has to
        // really write its result.
        EXPECT_EQ(level, expected) << name;
    }
    // Names must match exactly: upper case is refused, and so is "warn", although "warning" is
    // accepted.
    for (const char* wrong : {"", "INFO", "warn", "verbose"})
        EXPECT_FALSE(devserver::Log::ParseLevel(wrong, level)) << wrong;
}

} // namespace
} // namespace devserver_test
