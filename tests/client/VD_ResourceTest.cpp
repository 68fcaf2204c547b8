// Records and the wire conventions: application fields and signed headers as the server saw
// them, envelope judging, the common fields and the localised texts, and replies that are
// outside input.
#include "client/VD_Resource.h"

#include "client/VD_Utility.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "tests/client/ClientHttpFixture.h"
#include "tests/client/JwtCheck.h"
#include "tests/support/SimulatedAndroidBridge.h"
#include "tests/support/SimulatedAndroidPlugin.h"

namespace {

using client_test::ClientHttpFixture;
using client_test::Verify;
using Data = VD_Connector::Data;

class ResourceTest : public ClientHttpFixture {};

TEST_F(ResourceTest, AppDetailsReachTheServerInOrder) {
    VD_Profile::AccessToken("tok-1");
    Data data = Data::object();
    VD_Resource::AddAppDetails(data);
    data["order_by"] = "index";
    data["count_per_page"] = 120;
    std::vector<std::string> names;
    for (auto it = data.begin(); it != data.end(); ++it) names.push_back(it.key());
    EXPECT_EQ(names, (std::vector<std::string>{"app_id", "app_key", "secret_code", "access_token",
                                               "random_seed", "application_code", "platform",
                                               "bundle_code", "order_by", "count_per_page"}));
    bool done = false;
    VD_Resource::Get("/audio_contents", data, [&](const engine::HttpResult&) {
        done = true;
        return 0;
    });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    auto s = Last();
    EXPECT_EQ(s.path, "/audio_contents");
    EXPECT_EQ(s.param("app_id"), "app-17");
    EXPECT_EQ(s.param("app_key"), "APPKEY-9f8e7d");
    EXPECT_EQ(s.param("secret_code"), "SECRET-code-42");
    EXPECT_EQ(s.param("access_token"), "tok-1");
    EXPECT_EQ(s.param("application_code"), "mm");
    EXPECT_EQ(s.param("platform"), "android");
    EXPECT_EQ(s.param("bundle_code"), "1"); // the fallback version code off Android
    EXPECT_EQ(s.param("count_per_page"), "120");
    // Ticks since year 1, halved: about 3.2e17 in this century.
    long long seed = std::stoll(s.param("random_seed"));
    EXPECT_GT(seed, 319000000000000000LL);
    EXPECT_LT(seed, 330000000000000000LL);
    EXPECT_NE(s.param("timestamp"), "<absent>");
}

TEST_F(ResourceTest, TheSignedHeadersVerifyWithTheSameKeys) {
    VD_Profile::AccessToken("tok-2");
    VD_Profile::AppSecret("app-secret-xyz");
    auto plugin = std::make_shared<testing_support::SimulatedAndroidPlugin>();
    plugin->Returns("Initialise", {});
    plugin->Returns("GetCurAppBundleID", std::string("com.x"));
    plugin->Returns("GetCurAppVersionCode", 42.9);
    VD_NativeWrapper::InstallBridge(std::make_shared<testing_support::SimulatedAndroidBridge>(
        plugin, std::string(VD_NativeWrapper::PluginClass)));
    VD_NativeWrapper::Initialise("chat", "app");

    VD_Resource::Headers headers{{"app_info", "old"}};
    VD_Resource::AddJWTAppInfo(headers);
    bool done = false;
    VD_Resource::Post("/v2/players", Data{{"key", "score"}}, headers,
                      [&](const engine::HttpResult&) {
                          done = true;
                          return 0;
                      });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    auto s = Last();
    auto info = Verify(s.header("app_info"), "SECRET-code-42");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dump(),
              R"({"app_id":"app-17","app_key":"APPKEY-9f8e7d","secret_code":"SECRET-code-42"})");
    auto auth = Verify(s.header("app_auth"), "app-secret-xyz");
    ASSERT_TRUE(auth);
    std::vector<std::string> names;
    for (auto it = auth->begin(); it != auth->end(); ++it) names.push_back(it.key());
    EXPECT_EQ(names, (std::vector<std::string>{"access_token", "platform", "bundle_code",
                                               "random_seed", "application_code"}));
    EXPECT_EQ((*auth)["access_token"], "tok-2");
    EXPECT_EQ((*auth)["bundle_code"], 42);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    EXPECT_NEAR((*auth)["random_seed"].get<double>(), seconds / 2.0, 5);
    // A wrong key does not verify.
    EXPECT_FALSE(Verify(s.header("app_auth"), "other"));
    EXPECT_EQ(s.param("key"), "score");
}

TEST_F(ResourceTest, CheckInternetConnectionReportsOnlyTheTransport) {
    Outcome up;
    VD_Resource::CheckInternetConnection(Keep(up));
    ASSERT_TRUE(RunUntil([&] { return up.calls == 1; }));
    EXPECT_TRUE(up.error.empty());
    EXPECT_EQ(Last().path, "/check_connection");
    EXPECT_EQ(Last().params.size(), 1u);

    config->productionHost = "http://127.0.0.1:1";
    Outcome down;
    VD_Resource::CheckInternetConnection(Keep(down));
    ASSERT_TRUE(RunUntil([&] { return down.calls == 1; }));
    EXPECT_FALSE(down.error.empty());
}

// Envelope judging, both shapes.
struct EnvelopeCase {
    const char* name;
    const char* body;
    int code;
    size_t objectMembers; // of LoadJData (and LoadData, but for a text holding an object)
    size_t arrayItems;    // of LoadJDataArray / LoadDataArray
    const char* message;  // LoadMessage
};
void PrintTo(const EnvelopeCase& c, std::ostream* os) {
    *os << c.name;
}

class Envelope : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(Envelope, ReadsAsTheRuleSays) {
    const auto& c = GetParam();
    int a = 0, b = 0, d = 0, e = 0;
    VD_JObject jobject = VD_Resource::LoadJData(c.body, a);
    VD_Table table = VD_Resource::LoadData(c.body, b);
    VD_JObject jarray = VD_Resource::LoadJDataArray(c.body, d);
    VD_Table list = VD_Resource::LoadDataArray(c.body, e);
    EXPECT_EQ(a, c.code);
    EXPECT_EQ(b, c.code);
    EXPECT_EQ(d, c.code);
    EXPECT_EQ(e, c.code);
    EXPECT_TRUE(jobject.is_object());
    EXPECT_TRUE(table.is_object());
    EXPECT_TRUE(jarray.is_array());
    EXPECT_TRUE(list.is_array());
    EXPECT_EQ(jobject.size(), c.objectMembers);
    // A table's message must be a table itself; the object model also reads a text holding one.
    EXPECT_EQ(table.size(), std::string(c.name) == "messageAsObjectText" ? 0 : c.objectMembers);
    EXPECT_EQ(jarray.size(), c.arrayItems);
    EXPECT_EQ(list.size(), c.arrayItems);
    EXPECT_EQ(VD_Resource::LoadMessage(c.body), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Envelope,
    ::testing::Values(
        EnvelopeCase{"success", R"({"code":200,"message":{"a":1,"b":2}})", 200, 2, 0,
                     R"({"a":1,"b":2})"},
        EnvelopeCase{"codeAsText", R"({"code":"200","message":{"a":1}})", 200, 1, 0, R"({"a":1})"},
        EnvelopeCase{"array", R"({"code":200,"message":[{"a":1},{"a":2},3]})", 200, 0, 3,
                     R"([{"a":1},{"a":2},3])"},
        EnvelopeCase{"refusal", R"({"code":404,"message":"not found"})", 404, 0, 0, "not found"},
        EnvelopeCase{"refusedArray", R"({"code":500,"message":[1,2]})", 500, 0, 0, "[1,2]"},
        EnvelopeCase{"messageAsObjectText", R"({"code":200,"message":"{\"x\":1}"})", 200, 1, 0,
                     R"({"x":1})"},
        EnvelopeCase{"noMessage", R"({"code":200,"data":{"a":1}})", -1, 0, 0, ""},
        EnvelopeCase{"noCode", R"({"message":{"a":1}})", -1, 0, 0, R"({"a":1})"},
        EnvelopeCase{"codeFraction", R"({"code":200.5,"message":{"a":1}})", 0, 1, 0, R"({"a":1})"},
        EnvelopeCase{"notJson", "<html>502 Bad Gateway</html>", -1, 0, 0, ""},
        EnvelopeCase{"truncated", R"({"code":200,"message":{"a":[1,2)", -1, 0, 0, ""},
        EnvelopeCase{"notAnObject", R"([200,"message"])", -1, 0, 0, ""},
        EnvelopeCase{"empty", "", -1, 0, 0, ""},
        EnvelopeCase{"brokenUtf8", "{\"code\":200,\"message\":\"\xC3\"}", -1, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply that is no JSON object logs one warning: why, and how it began, secrets taken out.
struct UnreadableCase {
    const char* name;
    std::string body;
    const char* shown;  // a part of the line
    const char* secret; // must not show, not even in part
};

class UnreadableReply : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableReply, LogsOneLineWithoutSecrets) {
    const auto& c = GetParam();
    engine::LogCapture log;
    int code = 0;
    EXPECT_TRUE(VD_Resource::LoadJDataArray(c.body, code).empty());
    EXPECT_EQ(code, -1);
    // The message is then shown or read by the caller; that reads the same text again.
    VD_Resource::LoadMessage(c.body);
    auto records = log.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, engine::LogLevel::Warning);
    const std::string& line = records[0].text;
    EXPECT_NE(line.find("Unreadable reply (" + std::to_string(c.body.size()) + " bytes"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(c.shown), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    if (*c.secret) {
        for (size_t n = 3; n <= std::string_view(c.secret).size(); ++n)
            EXPECT_EQ(line.find(std::string_view(c.secret).substr(0, n)), std::string::npos)
                << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableReply,
    ::testing::Values(UnreadableCase{"ErrorPage", "<html><body>\n502 Bad Gateway</body></html>",
                                     "<html><body> 502 Bad Gateway", ""},
                      UnreadableCase{"CutShort", R"({"code":200,"message":[{"_id":{"$oid":"5b0e)",
                                     R"({"code":200,"message":[{"_id")", ""},
                      // Where the line is cut falls inside the secret.
                      UnreadableCase{"SecretAcrossTheCut",
                                     "<p>" + std::string(100, '.') +
                                         "?access_token=Zq81SecretValue77&x=1",
                                     "access_token=[", "Zq81SecretValue77"},
                      UnreadableCase{"TokenAcrossTheCut",
                                     "<p>" + std::string(100, '.') +
                                         " eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJzb25nIn0.S1gnatureXyz",
                                     "[redacted]", "eyJzdWIiOiJzb25nIn0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnreadableReplyLimits, AJsonReplyWithoutTheEnvelopeIsNotLogged) {
    engine::LogCapture log;
    int code = 0;
    VD_Resource::LoadJData(R"({"code":200,"token":{"token":"t"}})", code);
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(log.Records().empty());
}

TEST(EnvelopeLimits, DeepNestingIsRefusedNotWalked) {
    std::string deep =
        R"({"code":200,"message":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    int code = 0;
    EXPECT_TRUE(VD_Resource::LoadJDataArray(deep, code).empty());
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(VD_Resource::LoadData(deep, code).empty());
    EXPECT_EQ(VD_Resource::LoadMessage(deep), "");
}

TEST(EnvelopeLimits, AReplyOfSeveralMegabytesReads) {
    std::string body = R"({"code":200,"message":[)";
    for (int i = 0; i < 40000; ++i) {
        if (i) body += ",";
        body += R"({"_id":{"$oid":"5b0e)" + std::to_string(i) + R"("},"title":{"en":"Song )" +
                std::to_string(i) + R"("},"pad":")" + std::string(64, 'x') + "\"}";
    }
    body += "]}";
    ASSERT_GT(body.size(), 4u << 20);
    int code = 0;
    VD_JObject list = VD_Resource::LoadJDataArray(body, code);
    EXPECT_EQ(code, 200);
    ASSERT_EQ(list.size(), 40000u);
    VD_Resource r;
    r.SetData(list[39999]);
    EXPECT_EQ(r.my_id, "5b0e39999");
}

// The common fields and the localised texts.
class RecordTest : public ClientHttpFixture {};

TEST_F(RecordTest, AnIdentifierObjectAndAPlainTextGiveTheSameId) {
    VD_Resource a, b;
    a.SetData(VD_JObject::parse(R"({"_id":{"$oid":"5ae1f"}})"));
    b.SetData(VD_JObject::parse(R"({"_id":"5ae1f"})"));
    EXPECT_EQ(a.my_id, "5ae1f");
    EXPECT_EQ(b.my_id, "5ae1f");
    EXPECT_EQ(a.ID(), "5ae1f");
    EXPECT_EQ(b.ID(), "");
    VD_Resource t;
    t.SetData(VD_Table::parse(R"({"_id":"5ae1f"})")); // tables take no plain-text fallback
    EXPECT_EQ(t.my_id, "");
}

struct LanguageCase {
    const char* name;
    const char* language;
    const char* code;
    const char* title;
};
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class Localised : public ClientHttpFixture, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Localised, TitleFollowsTheDisplayLanguage) {
    const auto& c = GetParam();
    PlayerProfile::Language(c.language);
    VD_Resource r;
    r.SetData(VD_JObject::parse(
        R"({"title":{"en":"Song","mm":"\u1000\u102c","th":"Pleng"},"description":{"en":"D"}})"));
    EXPECT_EQ(r.languageCode, c.code);
    std::string expected = c.title;
    if (std::string(c.code) == "mm") {
        // Shaped into the font's device form: no code point of the Myanmar block is left.
        expected = VD_Resource::ShapeForDisplay(expected);
        EXPECT_EQ(r.localised_title.find("\xE1\x80"), std::string::npos);
        EXPECT_FALSE(r.localised_title.empty());
    }
    EXPECT_EQ(r.localised_title, expected);
    EXPECT_EQ(r.title.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Localised,
                         ::testing::Values(LanguageCase{"English", "English", "en", "Song"},
                                           LanguageCase{"Myanmar", "Myanmar", "mm",
                                                        "\xE1\x80\x80\xE1\x80\xAC"},
                                           LanguageCase{"Thailand", "Thailand", "th", "Pleng"},
                                           LanguageCase{"Zawgyi", "Myanmar_Zawgyi", "my", ""},
                                           LanguageCase{"unset", "", "my", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordTest, DatesParseOrReadAsNow) {
    VD_Resource r;
    r.SetData(VD_JObject::parse(R"({"created_at":"2018-05-01T10:00:00Z","updated_at":"soon"})"));
    ASSERT_TRUE(r.created_at && r.updated_at);
    EXPECT_EQ(VD_Extensions::ConvertToISODate(*r.created_at), "2018-05-01T10:00:00");
    auto now = std::chrono::time_point_cast<TimeSpan>(std::chrono::system_clock::now());
    EXPECT_LT(std::chrono::abs(now - *r.updated_at), std::chrono::seconds(5));
}

TEST_F(RecordTest, TheTableFormKeepsTheRecordsOwnTitle) {
    PlayerProfile::Language("English");
    VD_Resource r;
    r.title = VD_JObject{{"en", "Kept"}};
    r.SetData(VD_Table::parse(
        R"({"_id":{"$oid":"x1"},"title":{"en":"Ignored"},"created_at":"2020-01-02T03:04:05Z"})"));
    EXPECT_EQ(r.my_id, "x1");
    EXPECT_EQ(r.localised_title, "Kept");
    EXPECT_EQ(VD_Extensions::ConvertToISODate(*r.created_at), "2020-01-02T03:04:05");
}

TEST_F(RecordTest, MistypedFieldsReadAsDefaults) {
    VD_Resource r;
    r.SetData(VD_JObject::parse(R"({"_id":[1,2],"title":"not an object","description":7,
                                    "created_at":12})"));
    EXPECT_EQ(r.my_id, "[1,2]"); // the plain-text fallback takes the member's text form
    EXPECT_TRUE(r.title.is_object() && r.title.empty());
    EXPECT_EQ(r.localised_title, "");
}

TEST_F(RecordTest, TheDefaultCompletionLogsOnlyInDebugBuilds) {
    RespondWith(R"({"code":200,"message":"fine"})");
    engine::LogCapture log;
    VD_Resource::Get("/x", std::nullopt, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Requests().size() == 1 && http->inFlight() == 0; }));
    EXPECT_FALSE(log.Contains("fine"));
    VD_Config::bReleaseVersion = false;
    VD_Resource::Get("/x", std::nullopt, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Requests().size() == 2 && http->inFlight() == 0; }));
    EXPECT_TRUE(log.Contains(R"({"code":200,"message":"fine"})"));
}

TEST_F(RecordTest, APlayerUpdateStoresThePlayerAndFiresTheRefresh) {
    RespondWith(R"({"code":200,"message":{"name":"Aung","credits":5}})");
    int refreshed = 0, forwarded = 0;
    VD_Events::onPlayerRefresh.Add([&](bool v) { refreshed += v; });
    VD_Resource r;
    r.callbackMiddlewarePlayer = [&](const engine::HttpResult&) { return ++forwarded; };
    VD_Resource::Get("/player", std::nullopt, [&r](const engine::HttpResult& res) {
        return r.callBackUpdatePlayerInfo(res);
    });
    ASSERT_TRUE(RunUntil([&] { return forwarded == 1; }));
    EXPECT_EQ(VD_Profile::Player(), R"({"name":"Aung","credits":5})");
    EXPECT_EQ(refreshed, 1);
}

} // namespace
