// What a family is told about a failed request, over every kind of failure a real server and a
// real network give: the platform's refusal in its own words, everything else a short text of
// the language tables, the machine details in the log only.
#include "client/VD_FailureText.h"

#include "engine/core/Log.h"
#include "tests/client/ClientHttpFixture.h"

#include <optional>

namespace {

using client_test::ClientHttpFixture;
using Kind = VD_FailureText::Kind;

struct FailureCase {
    const char* name;
    int status; // 0: nothing listens at the address
    const char* body;
    Kind kind;
    const char* shown;  // what the family reads: an identifier, or the server's words
    const char* logged; // a piece of the details the log keeps
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureText : public ClientHttpFixture, public ::testing::WithParamInterface<FailureCase> {
protected:
    engine::HttpResult Fetch(const FailureCase& c) {
        if (c.status != 0) RespondWith(c.body, c.status);
        std::optional<engine::HttpResult> got;
        const std::string url = c.status == 0 ? "http://127.0.0.1:1/user" : base + "/user";
        connector->HttpGetDirect(url, std::nullopt, [&](const engine::HttpResult& r) {
            got = r;
            return 0;
        });
        EXPECT_TRUE(RunUntil([&] { return got.has_value(); }));
        return got.value_or(engine::HttpResult{});
    }
};

TEST_P(FailureText, TellsTheServersWordsOrAShortTextAndLogsTheDetails) {
    const FailureCase& c = GetParam();
    const engine::HttpResult result = Fetch(c);
    engine::LogCapture log;
    const VD_FailureText::Told told = VD_FailureText::Of(result, "The user");
    EXPECT_EQ(told.kind, c.kind);
    EXPECT_EQ(told.text, c.shown);
    EXPECT_EQ(told.localise, c.kind != Kind::ServerMessage);
    EXPECT_TRUE(log.Contains("The user failed")) << "the request is named in the log";
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    // No machine text reaches the family.
    for (const char* machine : {"HTTP/1.1", "<html", "{\"code\"", "port 1"})
        EXPECT_EQ(told.text.find(machine), std::string::npos) << told.text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailureText,
    ::testing::Values(
        FailureCase{"NoConnection", 0, "", Kind::NoConnection, "ID_ConnectionError", "port 1"},
        FailureCase{"StatusWithEnvelope", 500, R"({"code":500,"message":"Internal error"})",
                    Kind::ServerBusy, "ID_ServerBusy", "HTTP 500"},
        FailureCase{"GatewayPage", 502, "<html><body>502 Bad Gateway</body></html>",
                    Kind::ServerBusy, "ID_ServerBusy", "502 Bad Gateway"},
        FailureCase{"EnvelopeCodeOfAFailedServer", 200,
                    R"({"code":503,"message":"Down for maintenance"})", Kind::ServerBusy,
                    "ID_ServerBusy", "Down for maintenance"},
        FailureCase{"Refusal", 200, R"({"code":401,"message":"Invalid e-mail or password"})",
                    Kind::ServerMessage, "Invalid e-mail or password", "Invalid e-mail"},
        FailureCase{"RefusalWithAStatus", 401, R"({"code":401,"message":"Sign-in required"})",
                    Kind::ServerMessage, "Sign-in required", "HTTP 401"},
        FailureCase{"NotJson", 200, "Service Unavailable", Kind::Failed, "ID_SomethingWentWrong",
                    "Service Unavailable"},
        FailureCase{"EnvelopeWithoutWords", 200, R"({"code":400,"message":{"field":"name"}})",
                    Kind::Failed, "ID_SomethingWentWrong", "field"},
        FailureCase{"EmptyMessage", 200, R"({"code":400,"message":"  "})", Kind::Failed,
                    "ID_SomethingWentWrong", "code"},
        FailureCase{"UnknownPath", 404, "<html>Not Found</html>", Kind::Failed,
                    "ID_SomethingWentWrong", "HTTP 404"}),
    [](const auto& info) { return std::string(info.param.name); });

class FailureWords : public ClientHttpFixture {};

TEST_F(FailureWords, AServersWordsThatRepeatASecretAreShownWithoutIt) {
    RespondWith(R"({"code":400,"message":"bad request app_key=APPKEY-9f8e7d"})");
    std::optional<engine::HttpResult> got;
    connector->HttpGetDirect(base + "/user", std::nullopt, [&](const engine::HttpResult& r) {
        got = r;
        return 0;
    });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    engine::LogCapture log;
    const VD_FailureText::Told told = VD_FailureText::Of(*got);
    EXPECT_EQ(told.kind, Kind::ServerMessage);
    EXPECT_EQ(told.text.find("APPKEY-9f8e7d"), std::string::npos) << told.text;
    EXPECT_FALSE(log.Contains("APPKEY-9f8e7d"));
}

TEST(FailureTextOfDownload, AFailedServerIsBusyAnyOtherFailureADownloadThatFailed) {
    const std::pair<const char*, const char*> cases[] = {
        {"HTTP/1.1 503", "ID_ServerBusy"},
        {"HTTP/1.1 500", "ID_ServerBusy"},
        {"HTTP/1.1 404", "ID_SongUnavailable"},
        {"Failed to connect to 127.0.0.1 port 1: Couldn't connect to server", "ID_SongUnavailable"},
        {"Cannot write the download to /data/Sun.mp3: No space left on device",
         "ID_SongUnavailable"}};
    for (const auto& [error, shown] : cases) {
        const VD_FailureText::Told told = VD_FailureText::OfDownload(error);
        EXPECT_EQ(told.text, shown) << error;
        EXPECT_TRUE(told.localise);
    }
}

} // namespace
