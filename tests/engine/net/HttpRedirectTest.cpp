// Redirects: never from https to http, never the request's headers or body to another host,
// and the method and body that each redirect status asks for. Real servers on 127.0.0.1, one
// of them over TLS with a certificate made for the test.
#include "engine/net/HttpClient.h"
#include "tests/engine/net/TestCertificate.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace engine;
using testing_support::InTestServer;
using testing_support::Received;

namespace {

// Answers /to?code=N&url=U with status N pointing at U, and /echo with what it was sent.
void AddRoutes(InTestServer& s) {
    // The handlers are wrapped in Recorded so that the tests can ask each server afterwards what
    // reached it. That is how they prove that a refused redirect sent nothing on.
    httplib::Server& server = s.server;
    auto redirect = s.Recorded([](const httplib::Request& req, httplib::Response& res) {
        // std::stoi throws on an empty string, so a request to /to has to carry a code, as the
        // ones built by Via do.
        res.status = std::stoi(req.get_param_value("code"));
        res.set_header("Location", req.get_param_value("url"));
        res.set_content("moved", "text/plain");
    });
    auto echo = s.Recorded([](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + " " + req.body, "text/plain");
    });
    server.Get("/to", redirect);
    server.Post("/to", redirect);
    // /echo answers GET and POST alike, so the first word of its reply shows which method the
    // client chose after the redirect.
    server.Get("/echo", echo);
    server.Post("/echo", echo);
    server.Get("/loop", s.Recorded([](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/loop", 302);
    }));
}

// The redirect target travels as a query value inside another URL. Unescaped, an & in it would end
// the value early and /to would point at a cut-off address.
std::string Escaped(const std::string& url) {
    return httplib::detail::encode_query_param(url);
}

// Gives the first request with that path, in the order of the list. The match is a copy, so it
// stays valid when the list was a temporary, and nullopt means that no such request came.
std::optional<Received> Find(const std::vector<Received>& all, const std::string& path) {
    for (const auto& r : all)
        if (r.path == path) return r;
    return std::nullopt;
}

bool HasHeader(const Received& r, const std::string& name) {
    return r.headers.find(name) != r.headers.end();
}

// What a signed request of the app looks like: a form with a password and a signed header.
HttpRequest SignedPost(const std::string& url) {
    HttpRequest r{.method = "POST", .url = url};
    r.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                 {"app_auth", "eyJhbGciOiJIUzI1NiJ9.eyJhIjoxfQ.c2lnbmVk"}};
    // The %40 must come back from /echo exactly as written here, because the tests compare the
    // whole body as text.
    r.body = "email=a%40b.c&password=s3cret-pass";
    return r;
}

class HttpRedirectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Routes go in before each server starts. The two plain servers differ only in their port,
        // which is enough for the client to treat them as different hosts.
        for (InTestServer* s : {&plain, &other}) {
            AddRoutes(*s);
            s->Start();
        }
        AddRoutes(secure);
        secure.Start();
        // The client is given the path of this file as its CA bundle, so the file is written
        // before the client is made. The limit of five redirects is what the loop test counts on.
        certificate.WritePem(folder / "ca.pem");
        client = std::make_unique<HttpClient>(
            HttpClient::Settings{.maxRedirects = 5, .caBundle = (folder / "ca.pem").string()});
    }
    // Ends the client while the servers and the kept transfers still exist. Left to the
    // destructor, members would go in reverse order of declaration and the transfers in `kept`
    // would be released before the client.
    void TearDown() override { client.reset(); }

    // Sends the request and drives the client by hand until the transfer is done. The ten second
    // limit turns a hang into a failed expectation. EXPECT is used because gtest's ASSERT macros
    // need a function that returns void.
    const HttpResult& Run(HttpRequest request) {
        auto t = client->Send(std::move(request));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!t->done() && std::chrono::steady_clock::now() < until) {
            client->Wait(10);
            client->Poll();
        }
        EXPECT_TRUE(t->done());
        // The caller gets a reference to the transfer's result, so the transfer is held here until
        // the test ends.
        kept.push_back(t);
        return t->result();
    }

    // `from`/to?code=N&url=`to`
    static std::string Via(const InTestServer& from, int code, const std::string& to) {
        return from.Url("/to?code=" + std::to_string(code) + "&url=" + Escaped(to));
    }

    testing_support::TempFolder folder;
    // Declared before `secure`, whose initializer takes the certificate and key from it; members
    // are initialized in the order of declaration.
    net_test::TestCertificate certificate;
    InTestServer plain, other;
    InTestServer secure{std::make_unique<httplib::SSLServer>(certificate.cert(), certificate.key()),
                        "https"};
    std::unique_ptr<HttpClient> client;
    std::vector<std::shared_ptr<HttpTransfer>> kept;
};

class HttpsToHttp : public HttpRedirectTest, public ::testing::WithParamInterface<int> {};

TEST_P(HttpsToHttp, IsRefusedAndNothingReachesThePlainServer) {
    // The form with the password goes to the TLS server first, whose reply then points at the
    // plain one.
    const HttpResult& r = Run(SignedPost(Via(secure, GetParam(), plain.Url("/echo"))));
    EXPECT_TRUE(r.hasError());
    EXPECT_NE(r.error().find("from https to http"), std::string::npos) << r.error();
    // A refused redirect leaves its own status in the result, for example 302, since no later
    // reply replaces it.
    EXPECT_EQ(r.status(), GetParam());
    EXPECT_TRUE(plain.received().empty()) << "the password went out in clear text";
    // Shows that the first request did arrive; otherwise the empty list above would prove nothing.
    ASSERT_TRUE(Find(secure.received(), "/to"));
}

INSTANTIATE_TEST_SUITE_P(EveryRedirectStatus, HttpsToHttp,
                         ::testing::Values(301, 302, 303, 307, 308),
                         [](const auto& info) { return "Status" + std::to_string(info.param); });

TEST_F(HttpRedirectTest, HttpsWithinTheSameHostKeepsMethodBodyAndHeaders) {
    // 307 keeps method and body, and the target has the same scheme, address and port, so nothing
    // has to be dropped.
    const HttpResult& r = Run(SignedPost(Via(secure, 307, secure.Url("/echo"))));
    ASSERT_FALSE(r.hasError()) << r.error();
    EXPECT_EQ(r.text(), "POST email=a%40b.c&password=s3cret-pass");
    std::optional<Received> echo = Find(secure.received(), "/echo");
    ASSERT_TRUE(echo);
    EXPECT_TRUE(HasHeader(*echo, "app_auth"));
}

TEST_F(HttpRedirectTest, AnotherHostGetsNoneOfTheRequestHeaders) {
    HttpRequest get{.url = Via(plain, 302, other.Url("/echo"))};
    // X-Trace is an ordinary header beside the signed one: both must be dropped, not just the one
    // that looks sensitive.
    get.headers = {{"app_info", "eyJhbGciOiJIUzI1NiJ9.eyJiIjoyfQ.c2lnbmVk"}, {"X-Trace", "1"}};
    const HttpResult& r = Run(get);
    ASSERT_FALSE(r.hasError()) << r.error();
    // The trailing space is the separator that /echo puts between the method and an empty body.
    EXPECT_EQ(r.text(), "GET ");
    std::optional<Received> echo = Find(other.received(), "/echo");
    ASSERT_TRUE(echo);
    EXPECT_FALSE(HasHeader(*echo, "app_info"));
    EXPECT_FALSE(HasHeader(*echo, "X-Trace"));
    // The first host had them.
    EXPECT_TRUE(HasHeader(*Find(plain.received(), "/to"), "app_info"));
}

TEST_F(HttpRedirectTest, ABodyIsNeverResentToAnotherHost) {
    // 307 and 308 ask for the same method and body again, so the client cannot fall back to a bare
    // GET as it does for 303. It gives up with an error instead.
    for (int code : {307, 308}) {
        const HttpResult& r = Run(SignedPost(Via(plain, code, other.Url("/echo"))));
        EXPECT_TRUE(r.hasError()) << code;
        EXPECT_NE(r.error().find("another host"), std::string::npos) << r.error();
    }
    EXPECT_TRUE(other.received().empty());
}

struct MethodCase {
    const char* name;
    int code;
    const char* reply; // what /echo saw: method and body
    // True just in the rows where the body is sent again, as the header describes that body.
    bool contentTypeKept;
};

class RedirectMethod : public HttpRedirectTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(RedirectMethod, FollowsWithTheMethodAndBodyTheStatusAsksFor) {
    const MethodCase& c = GetParam();
    const HttpResult& r = Run(SignedPost(Via(plain, c.code, plain.Url("/echo"))));
    ASSERT_FALSE(r.hasError()) << r.error();
    EXPECT_EQ(r.text(), c.reply);
    // After a followed redirect the result carries the status of the last reply, not that of the
    // redirect.
    EXPECT_EQ(r.status(), 200);
    std::optional<Received> echo = Find(plain.received(), "/echo");
    ASSERT_TRUE(echo);
    // The same host keeps the signed header; the body's own header goes with the body.
    EXPECT_TRUE(HasHeader(*echo, "app_auth"));
    EXPECT_EQ(HasHeader(*echo, "Content-Type"), c.contentTypeKept);
}

INSTANTIATE_TEST_SUITE_P(
    SameHost, RedirectMethod,
    ::testing::Values(
        MethodCase{"MovedPermanently", 301, "GET ", false}, MethodCase{"Found", 302, "GET ", false},
        MethodCase{"SeeOther", 303, "GET ", false},
        MethodCase{"TemporaryRedirect", 307, "POST email=a%40b.c&password=s3cret-pass", true},
        MethodCase{"PermanentRedirect", 308, "POST email=a%40b.c&password=s3cret-pass", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpRedirectTest, ARedirectLoopEndsWithAnError) {
    const HttpResult& r = Run({.url = plain.Url("/loop")});
    EXPECT_TRUE(r.hasError());
    EXPECT_NE(r.error().find("Too many redirects"), std::string::npos) << r.error();
    size_t hops = 0;
    // The comparison adds 1 for a request to /loop and 0 otherwise. The sixth reply is again a
    // redirect, and following it would exceed the limit of five.
    for (const auto& rec : plain.received()) hops += rec.path == "/loop";
    EXPECT_EQ(hops, 6u); // the first request and the five redirects allowed
}

// The rule alone, for addresses no in-test server can stand for.
struct PlanCase {
    const char* name;
    const char* from;
    const char* method;
    long status;
    const char* to;
    // When this is false the test returns after checking the refusal, so nextMethod and
    // headersKept are not read and those rows leave them as "" and false.
    bool followed;
    const char* nextMethod;
    bool headersKept;
};

class RedirectRule : public ::testing::TestWithParam<PlanCase> {};

TEST_P(RedirectRule, Decides) {
    const PlanCase& c = GetParam();
    HttpRequest r{.method = c.method, .url = c.from, .headers = {{"app_info", "signed"}}};
    // Compared as std::string because == on two char pointers would compare addresses, not text.
    if (std::string(c.method) == "POST") r.body = "a=1";
    RedirectPlan plan = PlanRedirect(r, c.status, c.to);
    // ASSERT stops here on a mismatch, before plan.next could be dereferenced while empty.
    ASSERT_EQ(plan.next.has_value(), c.followed) << plan.refusal;
    if (!plan.next) {
        EXPECT_FALSE(plan.refusal.empty());
        // The row HttpsToHttpSameHost redirects to an address ending in ?token=t; a refusal
        // quoting it in full would contain the '?' and fail here.
        EXPECT_EQ(plan.refusal.find('?'), std::string::npos) << "the query may hold secrets";
        return;
    }
    EXPECT_EQ(plan.next->url, c.to);
    EXPECT_EQ(plan.next->method, c.nextMethod);
    EXPECT_EQ(!plan.next->headers.empty(), c.headersKept);
}

// Moving from http to https on the default ports keeps the headers, while port 8443 or a subdomain
// loses them. The last three rows show the body's part: with 307 to another host a POST is refused
// and a GET is followed, and with 303 the POST goes on as a GET without headers.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedirectRule,
    ::testing::Values(PlanCase{"HttpsToHttpSameHost", "https://a.example/x", "GET", 302,
                               "http://a.example/y?token=t", false, "", false},
                      PlanCase{"HttpToHttpsSameHostKeepsHeaders", "http://a.example/x", "GET", 301,
                               "https://a.example/x", true, "GET", true},
                      PlanCase{"HttpToHttpsOtherPortDropsHeaders", "http://a.example/x", "GET", 301,
                               "https://a.example:8443/x", true, "GET", false},
                      PlanCase{"HostNameCaseDoesNotMatter", "https://A.example/x", "GET", 302,
                               "https://a.EXAMPLE:443/y", true, "GET", true},
                      PlanCase{"SubdomainIsAnotherHost", "https://a.example/x", "GET", 302,
                               "https://cdn.a.example/y", true, "GET", false},
                      PlanCase{"OtherScheme", "https://a.example/x", "GET", 302,
                               "ftp://a.example/y", false, "", false},
                      PlanCase{"FileScheme", "http://a.example/x", "GET", 302, "file:///etc/passwd",
                               false, "", false},
                      PlanCase{"PostSeeOtherElsewhereBecomesAPlainGet", "https://a.example/x",
                               "POST", 303, "https://b.example/y", true, "GET", false},
                      PlanCase{"PostTemporaryElsewhereIsRefused", "https://a.example/x", "POST",
                               307, "https://b.example/y", false, "", false},
                      PlanCase{"GetTemporaryElsewhereIsFollowed", "https://a.example/x", "GET", 307,
                               "https://b.example/y", true, "GET", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
