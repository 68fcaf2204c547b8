// Every path the app sends is served, with the method it uses and the check it needs: a bare
// request (no fields, no headers) is refused for the right reason, never answered 404.
#include "tests/devserver/ServerFixture.h"

namespace devserver_test {
namespace {

// The rows hold bare pointers and own nothing. Each one below is built from string literals and
// the two constants, which live as long as the program, so copying a row into the test parameters
// is enough.
struct PathCase {
    const char* method;
    const char* path;
    // It is looked up as a substring, so the server may put more text around it, but the field
    // name and its quotes must match exactly.
    const char* refusal; // a fragment of the refusal message of a bare request
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathCase. Without it a failing row would print as raw bytes instead of, say, "GET /user".
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.method << " " << c.path;
}

// ServerTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PathSweepTest : public ServerTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathSweepTest, BareRequestIsRefusedByItsCheck) {
    const PathCase& c = GetParam();
    // The std::string is needed because == on two char pointers compares addresses. Any method
    // other than "GET" goes out as a POST, so a row with "PUT" would not test a PUT.
    auto r = std::string(c.method) == "GET" ? client_->Get(c.path) : client_->Post(c.path, {});
    // A transport error leaves no reply to judge, so the test stops here.
    ASSERT_TRUE(r.error.empty()) << r.error;
    // A refusal by a check travels as HTTP 200 with code 400 in the body. A path the server does
    // not know sets the HTTP status to 404 as well, so this line tells the two apart.
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(Code(r), 400) << r.body;
    EXPECT_NE(Body(r)["message"].get<std::string>().find(c.refusal), std::string::npos) << r.body;
}

// A bare request lacks all the fields at once, so these rows also rely on "app_id" being the one
// the server reports first.
constexpr const char* kFields = "Missing application field \"app_id\"";
// The same holds for the signed headers: "app_info" has to be reported before "app_auth".
constexpr const char* kHeaders = "Missing signed header \"app_info\"";

// The doubled slash of the first row is deliberate, as the path with one slash is answered 404. A
// path served with two methods, such as /player, needs a row for each. The version prefix does not
// decide the check: /v1.1/downloadable_contents reads fields, while the /v2 and /v2.1 rows read
// headers. The rows are named by their index, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathSweepTest,
    ::testing::Values(
        PathCase{"POST", "//user/authenticate/guest", kFields},
        PathCase{"POST", "/user/authenticate", kFields},
        PathCase{"POST", "/user/register", kFields},
        PathCase{"POST", "/user/social_authenticate", kFields},
        PathCase{"POST", "/user/authorize", kFields}, PathCase{"POST", "/user/logout", kFields},
        PathCase{"GET", "/user", kFields}, PathCase{"POST", "/user/credits", kFields},
        PathCase{"POST", "/user/ph_no", kFields}, PathCase{"POST", "/sms/verify", kFields},
        PathCase{"POST", "/user/update_fbprofile", kFields}, PathCase{"POST", "/player", kFields},
        PathCase{"GET", "/player", kFields}, PathCase{"GET", "/players", kFields},
        PathCase{"POST", "/v2/player/credits", kHeaders},
        PathCase{"POST", "/v2/player/gems", kHeaders},
        PathCase{"POST", "/v2.1/player/custom_data/increase", kHeaders},
        PathCase{"POST", "/v2.1/player/custom_data", kHeaders},
        PathCase{"POST", "/v2.1/player/custom_data/string/increase", kHeaders},
        PathCase{"POST", "/v2.1/player/custom_data/string/remove", kHeaders},
        PathCase{"GET", "/combination/check_application", kFields},
        PathCase{"GET", "/combination/leaderboards", kFields},
        PathCase{"GET", "/audio_groups", kFields}, PathCase{"GET", "/audio_group", kFields},
        PathCase{"GET", "/audio_contents", kFields}, PathCase{"GET", "/audio_content", kFields},
        PathCase{"GET", "/video_groups", kFields}, PathCase{"GET", "/video_group", kFields},
        PathCase{"GET", "/video_contents", kFields}, PathCase{"GET", "/video_content", kFields},
        PathCase{"GET", "/configurations", kFields}, PathCase{"GET", "/settings", kFields},
        PathCase{"GET", "/applications", kFields}, PathCase{"GET", "/education/contents", kFields},
        PathCase{"GET", "/education/content/details", kFields},
        PathCase{"GET", "/education/definitions", kFields},
        PathCase{"GET", "/education/definition/details", kFields},
        PathCase{"GET", "/education/formulas", kFields},
        PathCase{"GET", "/education/formula/details", kFields},
        PathCase{"GET", "/education/short_questions", kFields},
        PathCase{"GET", "/education/short_question/details", kFields},
        PathCase{"GET", "/education/essays", kFields},
        PathCase{"GET", "/education/essay/details", kFields},
        PathCase{"GET", "/education/poems", kFields},
        PathCase{"GET", "/education/poem/details", kFields},
        PathCase{"GET", "/education/questions", kFields},
        PathCase{"GET", "/education/question/details", kFields},
        PathCase{"GET", "/education/chapters", kFields},
        PathCase{"GET", "/education/glossaries", kFields}, PathCase{"GET", "/notes", kFields},
        PathCase{"GET", "/v1.1/downloadable_contents", kFields},
        PathCase{"GET", "/player/downloadable_contents", kFields},
        PathCase{"POST", "/player/downloadable_contents", kFields},
        PathCase{"POST", "/player/downloadable_content/remove", kFields},
        PathCase{"POST", "/analytics/events", kFields},
        PathCase{"GET", "/analytics/events", kFields},
        PathCase{"GET", "/analytics/events/all", kFields},
        PathCase{"GET", "/advertisements/all", kFields},
        PathCase{"POST", "/advertisements/increase_interstitial_view_count", kFields},
        PathCase{"POST", "/advertisements/increase_interstitial_click_count", kFields},
        PathCase{"POST", "/advertisements/increase_view_count", kFields},
        PathCase{"POST", "/advertisements/increase_click_count", kFields},
        PathCase{"GET", "/facebook_shares", kFields}, PathCase{"GET", "/facebook_share", kFields},
        PathCase{"GET", "/applink/facebook_shares", kFields}));

TEST_F(ServerTest, LeaderboardAndGlossaryAnswerWithLists) {
    std::string token = Register("board@example.com");
    auto board = Body(GetApp("/combination/leaderboards", {{"country_code", "all"}}, token));
    // A refusal carries text in "message", and indexing text by "credits" would throw, so the test
    // ends here if the board was not granted.
    ASSERT_EQ(board["code"], 200);
    EXPECT_EQ(board["message"]["credits"][0]["name"], "Tester");
    // The server's own glossary words are there: a search for what none of them holds.
    auto words = Body(GetApp("/education/glossaries", {{"search_string", "qqzz"},
                                                       {"order_by", "index"},
                                                       {"order", "1"},
                                                       {"page_index", "0"},
                                                       {"count_per_page", "10"}}));
    // Comparing with an empty array also pins the type: a null message would have size 0 too. No
    // token is passed, so this shows as well that the glossary needs no sign-in.
    EXPECT_EQ(words["message"], Json::array());
}

} // namespace
} // namespace devserver_test
