// The connector and the records against the local platform server: the application fields,
// the signed headers and the envelope as the peer reads and writes them.
#include "tests/client/DevServerPeerFixture.h"

namespace {

using client_test::DevServerPeer;

// One session in which each step feeds the next: registering yields the token, the stored token
// goes into later application fields, and the posted event is read back. The ASSERTs stop at the
// first broken step and print the raw reply, since what follows would fail only as a consequence.
TEST_F(DevServerPeer, RegisterAuthorizeReadTheCatalogPostAnEventAndWriteASignedPlayerValue) {
    VD_Connector::Data signup = VD_Connector::Data::object();
    // Called anew for each request object, because the fields change once a token is stored;
    // `signup` is filled before there is one.
    VD_Resource::AddAppDetails(signup);
    signup["email"] = "peer@example.com";
    signup["password"] = "peer-pass-1";
    signup["name"] = "Peer";
    std::string reply = Wait([&](auto cb) { VD_Resource::Post("/user/register", signup, cb); });
    auto root = VD_Json::ParseObjectModel(reply);
    ASSERT_TRUE(root) << reply;
    ASSERT_EQ(VD_Utility::ParseInt(*root, "code"), 200) << reply;
    // The token sits one level down, in a "token" text inside a "token" object.
    std::string token =
        VD_Utility::ParseString(VD_Utility::ParseHashtable(*root, "token"), "token");
    ASSERT_FALSE(token.empty()) << reply;
    // Has to come before the next AddAppDetails, which copies the token into the request.
    VD_Profile::AccessToken(token);

    // The stored sign-in is confirmed with the token the application fields now carry.
    VD_Connector::Data confirm = VD_Connector::Data::object();
    VD_Resource::AddAppDetails(confirm);
    confirm["device_id"] = "desktop-000001";
    confirm["bonus_credits"] = 500;
    reply = Wait([&](auto cb) { VD_Resource::Post("/user/authorize", confirm, cb); });
    root = VD_Json::ParseObjectModel(reply);
    ASSERT_TRUE(root) << reply;
    ASSERT_EQ(VD_Utility::ParseInt(*root, "code"), 200) << reply;
    EXPECT_EQ(VD_Utility::ParseString(VD_Utility::ParseHashtable(*root, "user"), "email"),
              "peer@example.com");

    VD_Connector::Data query = VD_Connector::Data::object();
    VD_Resource::AddAppDetails(query);
    query["order_by"] = "index";
    query["order"] = 1;
    query["page_index"] = 0;
    query["count_per_page"] = 120;
    reply = Wait([&](auto cb) { VD_Resource::Get("/audio_contents", query, cb); });
    // LoadJDataArray reports the envelope's code through this variable. Starting from 0 means that
    // a 200 below was really written by the call.
    int code = 0;
    VD_JObject songs = VD_Resource::LoadJDataArray(reply, code);
    ASSERT_EQ(code, 200) << reply;
    ASSERT_EQ(songs.size(), 1u) << reply;
    VD_Resource song;
    song.SetData(songs[0]);
    EXPECT_EQ(song.my_id, "6000000000000000000000a1");

    VD_Connector::Data event = VD_Connector::Data::object();
    VD_Resource::AddAppDetails(event);
    event["event_id"] = "song_played";
    event["type"] = "song_played";
    // The payload is JSON carried as a text, not a nested object, hence the escaped quotes.
    event["data"] = "{\"song\":\"6000000000000000000000a1\"}";
    reply = Wait([&](auto cb) { VD_Resource::Post("/analytics/events", event, cb); });
    VD_JObject user = VD_Resource::LoadJData(reply, code);
    ASSERT_EQ(code, 200) << reply;
    EXPECT_EQ(VD_Utility::ParseString(user, "email"), "peer@example.com");
    // The catalog's query serves again, with its application fields and paging. A single entry in
    // the answer shows that the post above was stored once.
    reply = Wait([&](auto cb) { VD_Resource::Get("/analytics/events", query, cb); });
    VD_JObject events = VD_Resource::LoadJDataArray(reply, code);
    ASSERT_EQ(code, 200) << reply;
    ASSERT_EQ(events.size(), 1u) << reply;
    EXPECT_EQ(VD_Utility::ParseString(events[0], "type"), "song_played");

    // This request has no application fields in its form; the headers alone say which application
    // is calling.
    VD_Resource::Headers headers;
    VD_Resource::AddJWTAppInfo(headers);
    reply = Wait([&](auto cb) {
        VD_Resource::Post("/v2.1/player/custom_data",
                          VD_Connector::Data{{"custom_data_field", "level"}, {"data", "{\"n\":4}"}},
                          headers, cb);
    });
    VD_JObject player = VD_Resource::LoadJData(reply, code);
    ASSERT_EQ(code, 200) << reply;
    // The value went out as the text {"n":4} and is read back as an object, by way of custom_data,
    // then level, then n.
    EXPECT_EQ(VD_Utility::ParseInt(VD_Utility::ParseHashtable(
                                       VD_Utility::ParseHashtable(player, "custom_data"), "level"),
                                   "n"),
              4)
        << reply;
}

// The server's broken replies (half a body, an error page with status 200) read as a refusal
// and say so in one line of the log, which shows none of the request's secrets.
class BrokenReply : public DevServerPeer,
                    public ::testing::WithParamInterface<devserver::FaultMode> {};

TEST_P(BrokenReply, ReadsAsARefusalAndLogsOneLine) {
    // The prefix limits the fault to the catalog's address, the only one this test asks for.
    server->Faults().Configure({.mode = GetParam(), .pathPrefix = "/audio_contents"});
    // Capturing starts before the request, so lines logged while it is sent and answered are
    // counted too.
    engine::LogCapture log;
    std::string reply = Wait([&](auto cb) {
        VD_Resource::Get(
            "/audio_contents",
            VD_Resource::WithAppDetails(
                {{"order_by", "index"}, {"order", 1}, {"page_index", 0}, {"count_per_page", 120}}),
            cb);
    });
    // Something did arrive, so the refusal below comes from reading the reply and not from a
    // failed transfer.
    ASSERT_FALSE(reply.empty());
    int code = 0;
    EXPECT_TRUE(VD_Resource::LoadJDataArray(reply, code).empty());
    // -1 differs both from the starting 0 and from any HTTP status, so a broken reply sent with
    // status 200 cannot pass for a success.
    EXPECT_EQ(code, -1);
    EXPECT_EQ(log.Count("Unreadable reply"), 1u);
    size_t warnings = 0; // the server in this process logs its requests too
    // Each comparison adds 0 or 1. With the count above, a total of one means that the "Unreadable
    // reply" line is the only one at warning level or higher, if it is logged at that level.
    for (const auto& r : log.Records()) warnings += r.level >= engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 1u);
    for (const std::string& secret : {VD_Resource::AppKey(), *VD_Config::SecretCode()})
        EXPECT_FALSE(log.Contains(secret));
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenReply,
                         ::testing::Values(devserver::FaultMode::Truncate,
                                           devserver::FaultMode::Garbage),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so ModeName has to keep to them for both modes.
                             return std::string(devserver::FaultInjector::ModeName(info.param));
                         });

} // namespace
