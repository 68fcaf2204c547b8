// The connector on the wire: addresses and escaping as the server saw them, forms, bodies and
// override headers, uploads, pictures, completion order, logging and redaction.
#include "client/VD_Connector.h"

#include "client/VD_Resource.h"
#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"
#include "tests/client/ClientHttpFixture.h"

#include <regex>

namespace {

using client_test::ClientHttpFixture;
using engine::LogCapture;
using Data = VD_Connector::Data;

class ConnectorTest : public ClientHttpFixture {
protected:
    // Sends a direct GET and waits for it; returns what the server saw.
    client_test::Seen Get(std::optional<Data> data, std::string path = "/items") {
        // The callback refers to this local, so the wait below has to come before the return. On a
        // timeout the test is marked as failed and still gets whatever was recorded last.
        Outcome out;
        connector->HttpGetDirect(base + path, std::move(data), Keep(out));
        EXPECT_TRUE(RunUntil([&] { return out.calls == 1; }));
        return Last();
    }
};

// Address building without the wire: a fixed millisecond makes the whole address exact.
struct AddressCase {
    // Also used as the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::optional<Data> data;
    const char* expected; // after "http://h/p"
};
// GoogleTest finds this by argument type and prints the name; without it a failing case would be
// shown as raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectAddress : public ::testing::TestWithParam<AddressCase> {};

// 532 is passed in as the millisecond, so the timestamp at the end of each expected address is
// fixed.
TEST_P(DirectAddress, IsBuiltAsTheRuleSays) {
    const auto& c = GetParam();
    EXPECT_EQ(VD_Connector::BuildDirectURL(JM_HttpType::GET, "http://h/p", c.data, 532),
              std::string("http://h/p") + c.expected);
}

// The cases fix the escaping rule. '&', '=', '+', '#' and '%' inside a value are escaped, since
// they would otherwise split or change the query; '/', ':', '?' and '@' stay. A percent sign
// counts as plain text, so "100%" becomes "100%25". CR LF shrinks to a single %0A, null leaves an
// empty value, and booleans are written True and False.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectAddress,
    ::testing::Values(
        AddressCase{"absent", std::nullopt, "?timestamp=532"},
        AddressCase{"empty", Data::object(), "?timestamp=532"},
        AddressCase{"ordered", Data{{"b", "2"}, {"a", 1}}, "?b=2&a=1&timestamp=532"},
        AddressCase{"space", Data{{"q", "a b"}}, "?q=a%20b&timestamp=532"},
        AddressCase{"hash", Data{{"q", "a#b"}}, "?q=a%23b&timestamp=532"},
        AddressCase{"ampersand", Data{{"q", "a&b=c"}}, "?q=a%26b%3Dc&timestamp=532"},
        AddressCase{"plus", Data{{"q", "1+1"}}, "?q=1%2B1&timestamp=532"},
        AddressCase{"nameWithEquals", Data{{"k=v", "x"}}, "?k%3Dv=x&timestamp=532"},
        AddressCase{"absentValue", Data{{"q", nullptr}}, "?q=&timestamp=532"},
        AddressCase{"booleansAndNumbers", Data{{"t", true}, {"f", false}, {"n", -7}, {"d", 1.5}},
                    "?t=True&f=False&n=-7&d=1.5&timestamp=532"},
        AddressCase{"nonAscii", Data{{"q", "\xE1\x80\x80"}}, "?q=%E1%80%80&timestamp=532"},
        AddressCase{"crlf", Data{{"q", "a\r\nb"}}, "?q=a%0Ab&timestamp=532"},
        AddressCase{"reservedKept", Data{{"q", "a/b:c?d@e"}}, "?q=a/b:c?d@e&timestamp=532"},
        AddressCase{"percent", Data{{"q", "100%"}}, "?q=100%25&timestamp=532"}),
    [](const auto& info) { return std::string(info.param.name); });

// For a POST the address comes back as given: neither the data nor the millisecond 5 appears in
// it.
TEST(DirectAddressRule, OnlyGetsGetAQuery) {
    EXPECT_EQ(VD_Connector::BuildDirectURL(JM_HttpType::POST, "http://h/p", Data{{"a", 1}}, 5),
              "http://h/p");
}

// Left alone, '#' would begin a fragment, and the rest of the path and the timestamp would not be
// sent to the server.
TEST(DirectAddressRule, AHashInThePathIsEscapedToo) {
    EXPECT_EQ(VD_Connector::BuildDirectURL(JM_HttpType::GET, "http://h/a b#c", std::nullopt, 0),
              "http://h/a%20b%23c?timestamp=0");
}

// The same cases as the server read them.
TEST_F(ConnectorTest, AGetWithoutDataCarriesOnlyTheTimestamp) {
    // No data and an empty object have to give the same request.
    for (std::optional<Data> data : {std::optional<Data>(), std::optional<Data>(Data::object())}) {
        auto s = Get(data);
        EXPECT_EQ(s.method, "GET");
        // One to three digits: the millisecond is not padded, so 7 is sent as "7" and not "007".
        EXPECT_TRUE(std::regex_match(s.target, std::regex(R"(/items\?timestamp=\d{1,3})")))
            << s.target;
        int ms = std::stoi(s.param("timestamp"));
        EXPECT_GE(ms, 0);
        EXPECT_LE(ms, 999);
    }
}

TEST_F(ConnectorTest, ValuesReachTheServerUnchanged) {
    // The plus is the telling case: a query parser reads a bare '+' as a space, so "1+2" arrives
    // whole only if it was sent as %2B.
    auto s = Get(Data{{"space", "a b"},
                      {"hash", "x#y"},
                      {"amp", "p&q=r"},
                      {"plus", "1+2"},
                      {"my", "\xE1\x80\x80\xE1\x80\xAC"},
                      {"empty", nullptr},
                      {"n", 120}});
    EXPECT_EQ(s.param("space"), "a b");
    EXPECT_EQ(s.param("hash"), "x#y");
    EXPECT_EQ(s.param("amp"), "p&q=r");
    EXPECT_EQ(s.param("plus"), "1+2");
    EXPECT_EQ(s.param("my"), "\xE1\x80\x80\xE1\x80\xAC");
    EXPECT_EQ(s.param("empty"), "");
    EXPECT_EQ(s.param("n"), "120");
    // Seven values were given, the null one included; the eighth is the timestamp.
    EXPECT_EQ(s.params.size(), 8u); // with the timestamp
    EXPECT_NE(s.target.find("space=a%20b&"), std::string::npos) << s.target;
}

// Forms: every non-GET goes out as a POST; PUT and DELETE say what they mean in a header.
struct FormCase {
    const char* name;
    JM_HttpType type;
    // Picks the overload that takes an optional body. It is given none here, so both overloads
    // must send the same form.
    bool bodyVariant;
    const char* override; // "" when none
};
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class FormVariants : public ClientHttpFixture, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormVariants, GoOutAsPostWithTheFormAndTheOverride) {
    const auto& c = GetParam();
    Outcome out;
    // A null field is dropped from a form, unlike in a query, where it is sent with an empty
    // value.
    Data data{{"name", "Ko Ko"}, {"skip", nullptr}, {"n", 3}};
    VD_Connector::Headers headers{{"X-Extra", "1"}};
    if (c.bodyVariant)
        connector->StartSequence(connector->HttpASyncCallDirect(c.type, base + "/form", data,
                                                                headers, std::nullopt, Keep(out)));
    else
        connector->StartSequence(
            connector->HttpASyncCallDirect(c.type, base + "/form", data, headers, Keep(out)));
    ASSERT_TRUE(RunUntil([&] { return out.calls == 1; }));
    auto s = Last();
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(s.target, "/form"); // no query, no timestamp
    EXPECT_EQ(s.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(s.param("name"), "Ko Ko");
    EXPECT_EQ(s.param("n"), "3");
    EXPECT_EQ(s.param("skip"), "<absent>");
    // header() gives "" for an absent header, which is what the POST rows expect.
    EXPECT_EQ(s.header("X-HTTP-Method-Override"), c.override);
    // The caller's headers go only with POST.
    EXPECT_EQ(s.hasHeader("X-Extra"), std::string(c.override).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FormVariants,
                         ::testing::Values(FormCase{"Post", JM_HttpType::POST, false, ""},
                                           FormCase{"Put", JM_HttpType::PUT, false, "PUT"},
                                           FormCase{"Delete", JM_HttpType::DELETE, false, "DELETE"},
                                           FormCase{"BodyPost", JM_HttpType::POST, true, ""},
                                           FormCase{"BodyPut", JM_HttpType::PUT, true, "PUT"},
                                           FormCase{"BodyDelete", JM_HttpType::DELETE, true,
                                                    "DELETE"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a body present the form data is not sent at all, and the caller's Content-Type takes the
// place of the form's.
TEST_F(ConnectorTest, ABodyReplacesTheFormAndHeadersReplaceTheContentType) {
    Outcome out;
    nlohmann::ordered_json body{{"b", 1}, {"a", "\xE1\x80\x80"}};
    connector->HttpPostDirect(base + "/body", Data{{"ignored", 1}},
                              {{"Content-Type", "application/json"}, {"X-Extra", "y"}}, body,
                              Keep(out));
    ASSERT_TRUE(RunUntil([&] { return out.calls == 1; }));
    auto s = Last();
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(s.header("Content-Type"), "application/json");
    EXPECT_EQ(s.header("X-Extra"), "y");
    // Compact, ASCII only, and read by the server as the same object.
    EXPECT_EQ(s.body, R"({"b":1,"a":"\u1000"})");
    EXPECT_EQ(nlohmann::json::parse(s.body)["a"], "\xE1\x80\x80");
}

// This overload posts even when asked for a GET. It adds no timestamp either, so the address
// arrives with just the query it came with.
TEST_F(ConnectorTest, AGetThroughTheBodyVariantIsAPostToThePlainAddress) {
    Outcome out;
    connector->StartSequence(
        connector->HttpASyncCallDirect(JM_HttpType::GET, base + "/plain?keep=1", std::nullopt,
                                       VD_Connector::Headers{}, std::nullopt, Keep(out)));
    ASSERT_TRUE(RunUntil([&] { return out.calls == 1; }));
    EXPECT_EQ(Last().method, "POST");
    EXPECT_EQ(Last().target, "/plain?keep=1");
}

TEST_F(ConnectorTest, TheRelativeFamilyBuildsOnTheConfiguredHost) {
    // Three transfers run at once, each with its own Outcome, and the wait ends when their calls
    // add up to three.
    Outcome get, post, plain;
    connector->HttpGet(ServerType::Global, "/rel", Data{{"a", "b c"}}, Keep(get));
    connector->HttpPost(ServerType::Myanmar, "/rel", Data{{"a", 1}}, Keep(post));
    // The final `true` has the address used as it stands: x=1 arrives, while neither a=1 nor a
    // timestamp is added.
    connector->HttpGet(ServerType::Local, base + "/plain?x=1", Data{{"a", 1}}, Keep(plain), true);
    ASSERT_TRUE(RunUntil([&] { return get.calls + post.calls + plain.calls == 3; }));
    // The arrival order is not fixed, so each request is recognised by method and path instead of
    // by its position.
    for (const auto& s : Requests()) {
        if (s.method == "GET" && s.path == "/rel") {
            // The timestamp differs from the direct family's: a full date and time here, a bare
            // millisecond there.
            EXPECT_EQ(s.param("a"), "b c");
            // The general date and time form, UTC.
            EXPECT_TRUE(std::regex_match(s.param("timestamp"),
                                         std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")))
                << s.param("timestamp");
        } else if (s.method == "POST") {
            EXPECT_EQ(s.path, "/rel");
            EXPECT_EQ(s.param("a"), "1");
            EXPECT_FALSE(s.hasHeader("X-HTTP-Method-Override"));
        } else {
            EXPECT_EQ(s.target, "/plain?x=1");
        }
    }
}

TEST_F(ConnectorTest, UploadSendsOneFileFieldAndTheParameters) {
    Outcome out;
    // The length is given because the bytes contain a NUL; built from the literal alone, the
    // string would end after four bytes instead of seven.
    std::string bytes("\x89PNG\0\x01\x02", 7);
    connector->UploadFile(ServerType::Global, base + "/upload", "picture", "me.png", "image/png",
                          bytes, Data{{"user", "u1"}, {"n", 2}}, Keep(out));
    ASSERT_TRUE(RunUntil([&] { return out.calls == 1; }));
    auto s = Last();
    ASSERT_EQ(s.files.count("picture"), 1u);
    const auto& file = s.files.find("picture")->second;
    EXPECT_EQ(file.content, bytes);
    EXPECT_EQ(file.filename, "me.png");
    EXPECT_EQ(file.content_type, "image/png");
    // In a multipart upload the parameters are parts like the file, so they are looked up in
    // `files`; the number 2 arrives as the text "2".
    EXPECT_EQ(s.files.find("user")->second.content, "u1");
    EXPECT_EQ(s.files.find("n")->second.content, "2");
}

TEST_F(ConnectorTest, APictureDownloadHandsOverTheBytesAndWarnsOnError) {
    // The sides differ and a single off-centre pixel is set, so swapped dimensions or a misplaced
    // pixel would show. PNG is lossless, so 200 must come back exactly.
    engine::render::Bitmap pixels(8, 4);
    pixels.at(3, 2)[0] = 200;
    auto encoded = engine::render::ImageCodec::EncodePng(pixels);
    std::string png(encoded.begin(), encoded.end());
    Respond([png](const httplib::Request&, httplib::Response& res) {
        res.set_content(png, "image/png");
    });
    std::shared_ptr<engine::render::Texture> picture;
    // SetUp's settings ask for a release build, in which the warning checked at the end would not
    // be logged.
    VD_Config::bReleaseVersion = false;
    Outcome out, failed;
    connector->DownloadProfilePicture(base + "/pic.png", [&](const engine::HttpResult& r) {
        // The picture is taken during the callback, where the result is at hand, and Keep then
        // records the same result.
        picture = VD_Connector::Picture(r);
        return Keep(out)(r);
    });
    connector->StartSequence(connector->DownloadPicture(base + "/fail", Keep(failed)));
    // Declared after both downloads are started but before any frame runs, so it is in place when
    // the replies are handled.
    LogCapture log;
    ASSERT_TRUE(RunUntil([&] { return out.calls + failed.calls == 2; }));
    EXPECT_EQ(out.text, png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 8);
    EXPECT_EQ(picture->pixels().at(3, 2)[0], 200);
    // Whichever of the two requests arrived first, its address must carry no timestamp.
    EXPECT_EQ(Requests().front().target.find("timestamp"), std::string::npos);
    EXPECT_FALSE(failed.error.empty());
    bool warned = false;
    // One warning that names the status 500 is enough; other lines in the log do not matter.
    for (const auto& r : log.Records())
        warned |= r.level == engine::LogLevel::Warning && r.text.find("500") != std::string::npos;
    EXPECT_TRUE(warned);
}

// Start order and finish order are made to differ, so callbacks that merely followed the start
// order would fail here.
TEST_F(ConnectorTest, CallbacksRunInTheOrderTransfersFinish) {
    std::vector<std::string> order;
    auto note = [&order](const engine::HttpResult& r) {
        order.push_back(r.text());
        return 0;
    };
    // The first to start finishes last: its reply waits for the second's, however busy the
    // machine.
    connector->HttpGetDirect(base + "/slow", Data{{"ms", 50}, {"id", "slow"}, {"after", "fast"}},
                             note);
    // This reply is made after about 10 ms. Only then does the other one begin its own 50 ms,
    // which leaves time for this one to be delivered first.
    connector->HttpGetDirect(base + "/slow", Data{{"ms", 10}, {"id", "fast"}}, note);
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(ConnectorTest, ATransportFailureStillCallsBackWithTheError) {
    Outcome out;
    // Nothing is expected to listen on port 1, so the connection fails without any HTTP reply. The
    // callback must still come, once, with an error text.
    connector->HttpGetDirect("http://127.0.0.1:1/none", std::nullopt, Keep(out));
    ASSERT_TRUE(RunUntil([&] { return out.calls == 1; }));
    EXPECT_FALSE(out.error.empty());
}

// `out` is still alive at the end, so a callback arriving after the connector is gone would show
// up in its count.
TEST_F(ConnectorTest, DestroyingTheConnectorEndsItsRequestsWithoutCallback) {
    Outcome out;
    connector->HttpGetDirect(base + "/slow", Data{{"ms", 200}, {"id", "x"}}, Keep(out));
    // A frame passes before the destruction, so the connector is destroyed with its request
    // already handed over.
    runner.Step();
    engine::GameObject::Destroy(connector->gameObject());
    runner.Step();
    // Both conditions are needed: the server has seen the request, so it really went out, and the
    // client no longer holds a transfer.
    ASSERT_TRUE(RunUntil([&] { return Requests().size() == 1 && http->inFlight() == 0; }));
    // A few more frames give a late callback the chance to run before the count is checked.
    runner.StepFrames(3);
    EXPECT_EQ(out.calls, 0);
}

TEST_F(ConnectorTest, WithoutAConnectorTheLookUpWarns) {
    engine::GameObject::Destroy(connector->gameObject());
    // The destruction is given a frame, and the remembered singletons are dropped after it, so
    // that the look-up cannot return the old connector.
    runner.Step();
    engine::ForgetSceneSingletons();
    LogCapture log;
    EXPECT_EQ(VD_Connector::instance(), nullptr);
    EXPECT_TRUE(log.Contains("Could not locate an VD_Connector object. \n You have to have "
                             "exactly one VD_Connector in the scene."));
}

// Logging: only when bReleaseVersion is false, and never a secret.
TEST_F(ConnectorTest, AReleaseBuildLogsNothingWhateverTheOutcome) {
    // SetUp leaves the release setting on. The requests cover a success, a status 500 and a call
    // without a callback, the three cases the debug test repeats with logging on.
    LogCapture log;
    Outcome ok, bad, gone;
    connector->HttpGetDirect(base + "/a", Data{{"x", 1}}, Keep(ok));
    connector->HttpDeleteDirect(base + "/fail", Data::object(), Keep(bad));
    connector->HttpPostDirect(base + "/a", Data::object(), nullptr);
    // The third request has no callback to count, so the wait also asks for no transfer in flight.
    ASSERT_TRUE(RunUntil([&] { return ok.calls + bad.calls == 2 && http->inFlight() == 0; }));
    // front() is reached only when the check fails, that is when there is a line to show;
    // GoogleTest does not evaluate the message otherwise.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(ConnectorTest, ADebugBuildLogsTheMethodAndTheAddressWithoutQuery) {
    VD_Config::bReleaseVersion = false;
    LogCapture log;
    Outcome ok, bad;
    connector->HttpGetDirect(base + "/list", Data{{"page", 2}}, Keep(ok));
    // Sent as a POST with an override header, yet the log has to name it DELETE, the method the
    // caller meant.
    connector->HttpDeleteDirect(base + "/fail", Data::object(), Keep(bad));
    connector->HttpPostDirect(base + "/nocb", Data::object(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return ok.calls + bad.calls == 2 && http->inFlight() == 0; }));
    EXPECT_TRUE(log.Contains("GET : " + base + "/list"));
    // The query is left out of the logged address because it may carry the application fields and
    // the token.
    EXPECT_FALSE(log.Contains("page=2"));
    EXPECT_TRUE(log.Contains("Adding header in Delete"));
    EXPECT_TRUE(log.Contains("DELETE : " + base + "/fail"));
    EXPECT_TRUE(log.Contains("Error: "));
    EXPECT_TRUE(log.Contains("Data retrieved : "));
}

TEST_F(ConnectorTest, SecretsNeverReachALogLine) {
    VD_Config::bReleaseVersion = false;
    // Both values are stored before AddAppDetails and AddJWTAppInfo run, so that they have a way
    // into the requests.
    VD_Profile::AccessToken("TOKEN-abc-123456");
    VD_Profile::AppSecret("SIGNING-secret-77");
    // A reply that echoes every secret back, as a sign-in reply does with the token.
    Respond([](const httplib::Request& req, httplib::Response& res) {
        res.set_content("{\"code\":200,\"message\":{\"access_token\":\"TOKEN-abc-123456\","
                        "\"password\":\"pw-1\",\"app_info\":\"" +
                            req.get_header_value("app_info") + "\"}}",
                        "application/json");
    });
    LogCapture log;
    Data data = Data::object();
    VD_Resource::AddAppDetails(data);
    data["password"] = "pw-1";
    VD_Resource::Get("/with/secrets", data, nullptr);
    VD_Resource::Headers headers;
    VD_Resource::AddJWTAppInfo(headers);
    VD_Resource::Post("/signed", Data{{"n", 1}}, headers, nullptr);
    // A failed transfer is a path of its own into the log, here with secrets in both the address
    // and the data. It never reaches the in-test server, which is why two requests are awaited
    // below and not three.
    connector->HttpGetDirect(
        "http://127.0.0.1:1/x?app_key=APPKEY-9f8e7d&access_token=TOKEN-abc-123456", data, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Requests().size() == 2 && http->inFlight() == 0; }))
        << Requests().size() << " " << http->inFlight();
    runner.StepFrames(2);
    // Without this and the next check, an empty log would pass the search for secrets without
    // proving anything.
    ASSERT_FALSE(log.Lines().empty());
    ASSERT_TRUE(log.Contains("[redacted]")); // the reply bodies were logged, redacted
    // "eyJ" is how base64url begins for JSON that opens with a brace, a quote and a letter, so it
    // catches a signed token whatever its claims are.
    for (const char* secret : {"TOKEN-abc-123456", "SIGNING-secret-77", "APPKEY-9f8e7d",
                               "SECRET-code-42", "pw-1", "eyJ"})
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
}

TEST_F(ConnectorTest, HttpLimitsComeFromTheSettingsFile) {
    auto s = ClientSettings::Parse(R"({"productionHost":"https://a.b","sandboxHost":"https://a.b",
        "SecretCodeEncrypted":"65,0","serverConfig":{"AppKey":"k"},
        "httpConnectTimeoutMs":2500,"httpStallSeconds":20,"httpMaxReplyMB":8})",
                                   "test.json");
    // The file's 8 MB become 8 << 20, or 8388608 bytes. lowSpeedBytes is 1 although the file does
    // not mention it.
    auto h = VD_Connector::HttpSettings(s);
    EXPECT_EQ(h.connectTimeoutMs, 2500);
    EXPECT_EQ(h.lowSpeedSeconds, 20);
    EXPECT_EQ(h.lowSpeedBytes, 1);
    EXPECT_EQ(h.maxReplyBytes, 8 << 20);
    // Settings that were never parsed show the defaults: 15 seconds to connect, 60 seconds of
    // stall and a reply of up to 64 MB.
    auto d = VD_Connector::HttpSettings(ClientSettings{});
    EXPECT_EQ(d.connectTimeoutMs, 15000);
    EXPECT_EQ(d.lowSpeedSeconds, 60);
    EXPECT_EQ(d.maxReplyBytes, 64 << 20);
    // Zero is refused while the file is read, so it never gets as far as HttpSettings. Each
    // fragment is appended to otherwise complete settings, which leaves the zero as the only
    // difference from a file that is accepted.
    for (const char* bad : {R"("httpStallSeconds":0)", R"("httpMaxReplyMB":0)"})
        EXPECT_THROW(
            ClientSettings::Parse(R"({"productionHost":"https://a.b","sandboxHost":"https://a.b",
        "SecretCodeEncrypted":"65,0","serverConfig":{"AppKey":"k"},)" +
                                      std::string(bad) + "}",
                                  "test.json"),
            ClientSettings::Error)
            << bad;
}

} // namespace
