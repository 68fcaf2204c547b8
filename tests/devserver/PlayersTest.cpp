/*
 * Checks player accounts over HTTP: balances, custom data, limited rewards, public records,
 * analytics events and the names shown to others. Tests register accounts, send changes with the
 * returned token through PostSigned or PostApp, and read the result back through GetApp. Code
 * gives a reply's outcome and Body its parsed JSON. The server keeps state between requests, so
 * steps within a test build on earlier ones and cannot be reordered freely.
 */
#include "tests/devserver/ServerFixture.h"

#include <atomic>
#include <thread>

namespace devserver_test {
namespace {

TEST_F(ServerTest, BalancesAndCustomDataChangeThroughTheSignedPaths) {
    std::string token = Register("player@example.com");
    // Checks the outcome and returns the updated player record. The plain auto return type makes
    // it a copy, so the record outlives the parsed reply it came from.
    auto player = [&](const HttpResult& r) {
        EXPECT_EQ(Code(r), 200) << r.body;
        return Body(r)["message"];
    };
    // A new account starts with the bonus credits from the settings, so the expected balance is
    // that bonus plus 250.
    EXPECT_EQ(player(PostSigned(
                  "/v2/player/credits",
                  {{"credits_to_add", "250"}, {"iap_id", "rewarded_1000"}, {"game_type", "video"}},
                  token))["credits"],
              settings_.bonusCredits + 250);
    // Gems start at zero, unlike credits.
    EXPECT_EQ(player(PostSigned("/v2/player/gems",
                                {{"gems_to_add", "3"}, {"iap_id", "a"}, {"game_type", "b"}},
                                token))["gems"],
              3);
    // Taking 4 from a balance of 3 would leave -1. The refusal must also leave the 3 untouched,
    // which the sign-in at the end confirms.
    EXPECT_EQ(Code(PostSigned("/v2/player/gems",
                              {{"gems_to_add", "-4"}, {"iap_id", "a"}, {"game_type", "b"}}, token)),
              400);

    // The field does not exist yet: the first increase creates it at 1 and the second makes it 2.
    Form increase = {{"amount", "1"}, {"custom_data_field", "share_count"}};
    PostSigned("/v2.1/player/custom_data/increase", increase, token);
    EXPECT_EQ(player(PostSigned("/v2.1/player/custom_data/increase", increase,
                                token))["custom_data"]["share_count"],
              2);

    // Text that parses as JSON is stored as a structure, so n can be read from it. The word in the
    // next call is not valid JSON and is kept as a plain string.
    auto p = player(PostSigned("/v2.1/player/custom_data",
                               {{"custom_data_field", "level"}, {"data", R"({"n":4})"}}, token));
    EXPECT_EQ(p["custom_data"]["level"]["n"], 4);
    p = player(PostSigned("/v2.1/player/custom_data",
                          {{"custom_data_field", "motto"}, {"data", "sing"}}, token));
    EXPECT_EQ(p["custom_data"]["motto"], "sing");
    // A text field cannot be counted up, so the request is refused instead of replacing the value.
    EXPECT_EQ(Code(PostSigned("/v2.1/player/custom_data/increase",
                              {{"amount", "1"}, {"custom_data_field", "motto"}}, token)),
              400);

    // The list behaves as a set: adding "cat" twice leaves one entry.
    Form add = {{"val", "cat"}, {"custom_data_field", "songs_liked"}};
    PostSigned("/v2.1/player/custom_data/string/increase", add, token);
    p = player(PostSigned("/v2.1/player/custom_data/string/increase", add, token));
    EXPECT_EQ(p["custom_data"]["songs_liked"], Json::array({"cat"}));
    // Removing the last entry leaves an empty array rather than dropping the field. A second
    // removal finds nothing to remove and answers 404.
    p = player(PostSigned("/v2.1/player/custom_data/string/remove", add, token));
    EXPECT_EQ(p["custom_data"]["songs_liked"], Json::array());
    EXPECT_EQ(Code(PostSigned("/v2.1/player/custom_data/string/remove", add, token)), 404);

    // Field names that are empty or hold a space, a path or a quote are refused before they can
    // become keys.
    for (const char* bad : {"", "a b", "../x", "x\"y"})
        EXPECT_EQ(Code(PostSigned("/v2.1/player/custom_data/increase",
                                  {{"amount", "1"}, {"custom_data_field", bad}}, token)),
                  400)
            << bad;

    // The stored player follows: a sign-in reads the same balances.
    auto signedIn = Body(GetApp("/user", {}, token))["player"];
    EXPECT_EQ(signedIn["gems"], 3);
    EXPECT_EQ(signedIn["custom_data"]["share_count"], 2);
}

TEST_F(ServerTest, AShareRewardIsCreditedOnceUnderRepeatedConcurrentRequests) {
    std::string token = Register("share@example.com");
    const Form reward = {
        {"credits_to_add", "50000"}, {"iap_id", "facebook_share"}, {"game_type", "facebook_share"}};
    // Atomic because eight threads add to them without a lock.
    std::atomic<int> accepted{0}, refused{0};
    std::vector<std::thread> threads;
    // The requests are identical and overlap. A server that checked the limit and credited the
    // reward in two separate steps could let several through.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            int code = Code(PostSigned("/v2/player/credits", reward, token));
            (code == 200 ? accepted : refused)++;
            EXPECT_TRUE(code == 200 || code == 409) << code;
        });
    // The threads use the token, the reward and the counters by reference, so they must all finish
    // before the totals are read or those locals go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(accepted.load(), 1);
    EXPECT_EQ(refused.load(), 7);
    // Counting replies is not enough: the balance proves that 50000 was added once, even if a
    // refused request had credited it quietly.
    EXPECT_EQ(Body(GetApp("/user", {}, token))["player"]["credits"],
              settings_.bonusCredits + 50000);

    // Invites earn twice; other reasons have no limit.
    const Form invite = {{"credits_to_add", "5000"},
                         {"iap_id", "facebook_invite"},
                         {"game_type", "facebook_invite"}};
    EXPECT_EQ(Code(PostSigned("/v2/player/credits", invite, token)), 200);
    EXPECT_EQ(Code(PostSigned("/v2/player/credits", invite, token)), 200);
    EXPECT_EQ(Code(PostSigned("/v2/player/credits", invite, token)), 409);
    // The same reason is sent three times and accepted each time, so a repeat alone is not what
    // causes a 409.
    const Form video = {
        {"credits_to_add", "10000"}, {"iap_id", "rewarded_1000"}, {"game_type", "video"}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Code(PostSigned("/v2/player/credits", video, token)), 200);
    // Another player's share is still open.
    std::string other = Register("share2@example.com");
    EXPECT_EQ(Code(PostSigned("/v2/player/credits", reward, other)), 200);
}

TEST_F(ServerTest, PlayerInfoAndPlayerListPaths) {
    std::string token = Register("info@example.com");
    auto r = PostApp("/player", {{"gender", "female"}, {"nickname", "Nu"}}, token);
    ASSERT_EQ(Code(r), 200) << r.body;
    // The id comes wrapped in an object under the "$oid" key; the plain string inside is what
    // player_id expects.
    std::string id = Body(r)["message"]["_id"]["$oid"];
    EXPECT_EQ(Body(r)["message"]["nickname"], "Nu");
    EXPECT_EQ(Body(GetApp("/player", {{"player_id", id}}, token))["message"]["gender"], "female");
    // Has the 24-digit form of an id but belongs to no player, so the answer is 404 rather than a
    // complaint about its format.
    EXPECT_EQ(Code(GetApp("/player", {{"player_id", "000000000000000000000000"}}, token)), 404);
    // The id is valid, so the missing token alone causes the 401.
    EXPECT_EQ(Code(GetApp("/player", {{"player_id", id}}, "")), 401);
    std::string other = Register("info2@example.com");
    auto seen = Body(GetApp("/player", {{"player_id", id}}, other))["message"];
    EXPECT_EQ(seen["nickname"], "Nu");
    EXPECT_FALSE(seen.contains("email")) << "another player's record shows its public part";
    EXPECT_FALSE(seen.contains("custom_data"));
    // With two registered players and one row per page, page 0 and page 1 must each hold exactly
    // one.
    auto list = Body(GetApp("/players", {{"page_index", "0"}, {"count_per_page", "1"}}, token));
    ASSERT_EQ(list["message"].size(), 1u);
    // The row may be the caller's own record; the list leaves the e-mail out in that case too.
    EXPECT_FALSE(list["message"][0].contains("email")) << "other players see the public part only";
    EXPECT_EQ(
        Body(GetApp("/players", {{"page_index", "1"}, {"count_per_page", "1"}}, token))["message"]
            .size(),
        1u);
}

TEST_F(ServerTest, AnalyticsEventsAreStoredAndTheReplyCarriesTheUser) {
    std::string token = Register("events@example.com");
    // The data field travels as JSON text and is stored parsed, which is why the list below can be
    // indexed down to the song.
    auto r = PostApp("/analytics/events",
                     {{"event_id", "song_played"}, {"type", "songs"}, {"data", R"({"song":"a"})"}},
                     token);
    ASSERT_EQ(Code(r), 200) << r.body;
    EXPECT_EQ(Body(r)["message"]["email"], "events@example.com");
    auto list = Body(GetApp("/analytics/events", {}, token))["message"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["data"]["song"], "a");
    EXPECT_EQ(Body(GetApp("/analytics/events/all", {}, token))["message"].size(), 1u);
    // Refusals never answer 200: the app would store the message as its user.
    EXPECT_EQ(
        Code(PostApp("/analytics/events", {{"event_id", "e"}, {"type", "t"}, {"data", "{}"}}, "")),
        401);
    // Valid JSON is not enough: an array is refused where an object is expected.
    EXPECT_EQ(Code(PostApp("/analytics/events", {{"event_id", "e"}, {"type", "t"}, {"data", "[1]"}},
                           token)),
              400);
    // The event_id is missing here.
    EXPECT_EQ(Code(PostApp("/analytics/events", {{"type", "t"}, {"data", "{}"}}, token)), 400);
    // Still the one event from the start, so none of the three refused requests stored anything.
    EXPECT_EQ(Body(GetApp("/analytics/events", {}, token))["message"].size(), 1u);
}

std::string Lower(std::string text) {
    // The cast matters because tolower is undefined for negative values, and bytes of non-English
    // names can be negative as plain char.
    for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Accounts whose e-mail could become public: one registered without a name, one whose stored
// name is its e-mail (as records made before names were kept apart from addresses are).
class PublicNamesTest : public ServerTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up first, since the registrations below already send
        // requests.
        ServerTest::SetUp();
        auto r = PostApp("/user/register",
                         {{"email", "nameless@example.com"}, {"password", "secret-pass"}});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-filled fixture.
        ASSERT_EQ(Code(r), 200) << r.body;
        nameless_ = Body(r);
        // The name is the account's own address in other capitals, so a comparison that respects
        // case would miss it.
        r = PostApp("/user/register", {{"email", "named@example.com"},
                                       {"password", "secret-pass"},
                                       {"name", "NAMED@example.com"}});
        ASSERT_EQ(Code(r), 200) << r.body;
        viewer_ = Register("viewer@example.com");
    }

    static void ExpectNoAddress(const HttpResult& r) {
        // A refusal would contain no address and pass the search below, so success is required
        // first.
        EXPECT_EQ(Code(r), 200) << r.body;
        // The search respects case, hence both spellings of the second account. The at sign keeps
        // a neutral name or an ordinary word from matching.
        for (const char* address : {"nameless@", "named@", "NAMED@"})
            EXPECT_EQ(r.body.find(address), std::string::npos) << r.body;
    }

    // The whole registration reply, holding both the user and the player record.
    Json nameless_;
    // Token of a third account, so the others are seen through a stranger's eyes.
    std::string viewer_;
};

TEST_F(PublicNamesTest, ANamelessAccountGetsANeutralNameNotItsAddress) {
    // Skipping 18 of the id's 24 characters leaves the last six: an id ending in 01234567 gives
    // "Player 234567".
    const std::string playerId = nameless_["player"]["_id"]["$oid"];
    const std::string expected = "Player " + playerId.substr(18);
    EXPECT_EQ(nameless_["player"]["name"], expected);
    EXPECT_EQ(nameless_["user"]["name"], expected);
    EXPECT_EQ(nameless_["user"]["email"], "nameless@example.com") << "its own record keeps it";
}

TEST_F(PublicNamesTest, PlayerListsAndTheLeaderboardNeverShowAnAddress) {
    ExpectNoAddress(GetApp("/players", {{"page_index", "0"}, {"count_per_page", "10"}}, viewer_));
    ExpectNoAddress(GetApp("/combination/leaderboards", {{"country_code", "all"}}, viewer_));
    // Signing in is used here just to learn each player's id; the lookup itself is made with the
    // viewer's token.
    for (const char* account : {"nameless@example.com", "named@example.com"}) {
        auto id = Body(
            PostApp("/user/authenticate",
                    {{"email", account}, {"password", "secret-pass"}}))["player"]["_id"]["$oid"];
        ExpectNoAddress(GetApp("/player", {{"player_id", id}}, viewer_));
    }
}

// A name as given at registration and the name that other players should see. The addresses in the
// given names differ from the account's own, so comparing a name with the account's e-mail would
// not catch them.
struct NameCase {
    const char* name;
    const char* given;
    const char* shown; // nullptr: the neutral name
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class AddressInNameTest : public ServerTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AddressInNameTest, ThePlayerListShowsNoPartOfAnAddress) {
    auto r = PostApp("/user/register", {{"email", "someone@example.com"},
                                        {"password", "secret-pass"},
                                        {"name", GetParam().given}});
    ASSERT_EQ(Code(r), 200) << r.body;
    const std::string playerId = Body(r)["player"]["_id"]["$oid"];
    const std::string viewer = Register("viewer@example.com");
    const Json list =
        Body(GetApp("/players", {{"page_index", "0"}, {"count_per_page", "10"}}, viewer));
    // The neutral name depends on the id, which exists only after registration, so the table marks
    // it with nullptr and it is worked out here.
    const std::string expected =
        GetParam().shown ? GetParam().shown : devserver::PlayerStore::NeutralName(playerId);
    // Without this flag, a player absent from the page would let the test pass with no name
    // compared.
    bool found = false;
    for (const auto& player : list["message"])
        if (player["_id"]["$oid"] == playerId) {
            found = true;
            EXPECT_EQ(player["name"], expected);
        }
    EXPECT_TRUE(found) << list.dump();
    // Searches the whole list, not just this player's row. Lower-casing it first catches addresses
    // written in capitals, and the shared domain covers the account's own e-mail as well.
    EXPECT_EQ(Lower(list.dump()).find("example.com"), std::string::npos) << list.dump();
    // The single-player lookup must show the same name as the list.
    EXPECT_EQ(Body(GetApp("/player", {{"player_id", playerId}}, viewer))["message"]["name"],
              expected);
}

// Brackets, colons and spaces left around a removed address go too, and when just a comma remains
// the neutral name is used. An at sign between spaces is not an address and stays. The full-width
// literal is split because a hex escape takes in every hex digit after it, including the first
// letter of "example".
INSTANTIATE_TEST_SUITE_P(
    Names, AddressInNameTest,
    ::testing::Values(NameCase{"LeadingSpace", " v4@example.com", nullptr},
                      NameCase{"CapitalsAndTrailingSpace", "V5@EXAMPLE.COM ", nullptr},
                      NameCase{"InBrackets", "Mum (v6@example.com)", "Mum"},
                      NameCase{"InAngles", "Dad <v7@Example.com>", "Dad"},
                      NameCase{"BeforeTheName", "v8@example.com Aye", "Aye"},
                      NameCase{"AfterAColon", "Mum: v9@example.com", "Mum"},
                      NameCase{"TwoOfThem", "a@example.com, b@example.com", nullptr},
                      NameCase{"FullWidthAtSign",
                               "Ko Zaw v10\xEF\xBC\xA0"
                               "example.com",
                               "Ko Zaw"},
                      NameCase{"MyanmarName", "\xE1\x80\x99\xE1\x80\xB1 v11@example.com",
                               "\xE1\x80\x99\xE1\x80\xB1"},
                      NameCase{"NoAddress", "Ko Zaw", "Ko Zaw"},
                      NameCase{"ALoneAtSign", "Mya @ home", "Mya @ home"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both a request without a token and one whose token belongs to no session.
TEST_F(PublicNamesTest, TheLeaderboardNeedsASignedInUser) {
    EXPECT_EQ(Code(GetApp("/combination/leaderboards", {{"country_code", "all"}})), 401);
    EXPECT_EQ(Code(GetApp("/combination/leaderboards", {{"country_code", "all"}}, "0123abcd")),
              401);
}

} // namespace
} // namespace devserver_test
