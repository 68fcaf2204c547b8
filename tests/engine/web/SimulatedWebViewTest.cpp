// The simulated browser against small pages of an in-test server: loading, titles, forms,
// redirects as navigations, cookies and pages that cannot be loaded.
#include "engine/web/SimulatedWebView.h"

#include "engine/core/Log.h"
#include "tests/engine/net/TestCertificate.h"
#include "tests/engine/web/WebViewDriver.h"
#include "tests/support/InTestServer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;
using Kind = WebViewEvent::Kind;

namespace {

// Title and body go in unescaped, so a caller that wants an ampersand in the markup writes the
// entity itself, as the /form page does.
std::string Page(const std::string& title, const std::string& body) {
    return "<!doctype html><html><head><title>" + title + "</title></head><body>" + body +
           "</body></html>";
}

// Runs the simulated view against a real HTTP server with a small fixed site. The handlers record
// what they received, so a test can check both the events the view reports and the request that
// went over the wire. The driver is declared after the server and is therefore destroyed before
// it.
class SimulatedWebViewTest : public ::testing::Test {
protected:
    SimulatedWebViewTest() {
        SimulatedWebView::Install();
        auto& s = server.server;
        // One page that holds the markup cases the form reader has to cope with: double, single
        // and missing quotes, entities in the title and in a value, a form inside a comment, a
        // checked and an unchecked box, a line break in a textarea, and relative addresses. Many
        // tests depend on its exact fields and their order, so a change here means changing their
        // expected strings too.
        s.Get("/form", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Page("Sign &amp; go",
                                 "<p>Hello</p><!-- <form action=\"/not-a-form\"> -->"
                                 "<form method=POST action=\"submit?from=form\">"
                                 "<input type=\"hidden\" name=\"token\" value=\"a&amp;b c\">"
                                 "<input name='user'><input type=password name=pass value=''>"
                                 "<input type=checkbox name=keep value=1 checked>"
                                 "<input type=checkbox name=spam value=1>"
                                 "<textarea name=note>first\nline</textarea>"
                                 "<button name=go value=yes>Go</button>"
                                 "<input type=submit name=cancel value=Cancel></form>"
                                 "<form action=\"/search\"><input name=q value=\"x\"></form>"
                                 "<a href=\"../done?via=link\">Onwards</a>"),
                            "text/html");
        });
        // The address carries "from" in its query while the form fields come in the body. httplib
        // puts both into the same parameters, so "user" can be read here as easily as "from".
        s.Post("/submit", [this](const httplib::Request& req, httplib::Response& res) {
            posted = req.body;
            postedQuery = req.get_param_value("from");
            if (req.get_param_value("user") == "redirect") {
                // A 303 asks for the target with GET whatever the first method was, which is why
                // /done needs a handler for GET only.
                res.status = 303;
                res.set_header("Location", "/done?after=post");
                return;
            }
            res.set_content(Page("Posted", "<p>thanks</p>"), "text/html");
        });
        s.Get("/search", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(Page("Search", "<p>q=" + req.get_param_value("q") + "</p>"),
                            "text/html");
        });
        s.Get("/done", [this](const httplib::Request& req, httplib::Response& res) {
            doneCookie = req.get_header_value("Cookie");
            res.set_content(Page("Done", "<p>done " + req.get_param_value("after") + "</p>"),
                            "text/html");
        });
        s.Get("/wrong", [](const httplib::Request&, httplib::Response& res) {
            res.status = 400;
            res.set_content(Page("Try again", "<p>That code is wrong</p>"), "text/html");
        });
        s.Get("/to-app", [](const httplib::Request&, httplib::Response& res) {
            // The target is no web address, so there is nothing for the view to fetch after this
            // response.
            res.status = 302;
            res.set_header("Location", "lorra://signed-in#token=42");
        });
        s.Get("/cookie", [](const httplib::Request&, httplib::Response& res) {
            // The cookie arrives with the redirect itself, not with a page, and the Location is
            // relative: from /cookie it leads to /done.
            res.status = 302;
            res.set_header("Set-Cookie", "session=s1; Path=/; HttpOnly");
            res.set_header("Location", "done?after=cookie");
        });
        server.Start();
    }
    // Undoes the static Install() of the constructor, so the simulated view does not stay in place
    // for tests that run later in the same process.
    ~SimulatedWebViewTest() override { SimulatedWebView::Uninstall(); }

    void LoadAndWait(const std::string& path) {
        ASSERT_TRUE(web.view.Load(server.Url(path)));
        ASSERT_TRUE(web.RunUntilEvent(Kind::Loaded));
    }

    testing_support::InTestServer server;
    web_testing::WebViewDriver web;
    // Written by the server handlers above. Tests look at them after the Loaded event, when the
    // request that fills them has been answered.
    std::string posted, postedQuery, doneCookie;
};

TEST_F(SimulatedWebViewTest, ALoadReportsTheNavigationTheTitleAndTheEndOfTheLoad) {
    LoadAndWait("/form");
    // The exact count matters as much as the order: one navigation, one title and one end of load,
    // with no repeats.
    ASSERT_EQ(web.events.size(), 3u);
    EXPECT_EQ(web.events[0].kind, Kind::Navigation);
    EXPECT_EQ(web.events[0].url, server.Url("/form"));
    EXPECT_EQ(web.events[1].kind, Kind::Title);
    // The page source says "Sign &amp; go", so the entity has been decoded by the time the title
    // is reported.
    EXPECT_EQ(web.events[1].text, "Sign & go");
    EXPECT_EQ(web.events[2].kind, Kind::Loaded);
    EXPECT_EQ(web.events[2].text, "Sign & go");
    EXPECT_EQ(web.view.title(), "Sign & go");
    EXPECT_EQ(web.view.url(), server.Url("/form"));

    std::string body;
    bool ok = false;
    web.view.RunScript("document.body.innerHTML", [&](bool k, const std::string& r) {
        ok = k;
        body = r;
    });
    ASSERT_TRUE(web.RunUntilEvent(Kind::ScriptResult));
    EXPECT_TRUE(ok);
    // Searching backwards from position 0 can match at the very start only, so this checks that
    // the body begins with the paragraph and that the body tag itself is not part of the result.
    EXPECT_EQ(body.rfind("<p>Hello</p>", 0), 0u) << body;
    EXPECT_EQ(body.find("</body>"), std::string::npos);
}

TEST_F(SimulatedWebViewTest, FormsAreReadWithTheirHiddenFieldsButtonsAndAbsoluteActions) {
    LoadAndWait("/form");
    SimulatedWebView* page = SimulatedWebView::Current();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->forms().size(), 2u) << "a form inside a comment is no form";
    const auto& form = page->forms()[0];
    EXPECT_EQ(form.method, "POST");
    // The page writes "submit?from=form", which is resolved against the address of /form and keeps
    // its query.
    EXPECT_EQ(form.action, server.Url("/submit?from=form"));
    std::vector<std::string> names;
    for (const auto& f : form.fields) names.push_back(f.name + "=" + f.value);
    // The unchecked "spam" box is left out, fields without a value read as empty, and "a&amp;b c"
    // is decoded. Buttons are not among the fields but in a list of their own, since just the
    // pressed one is sent.
    EXPECT_EQ(names, (std::vector<std::string>{"token=a&b c", "user=", "pass=", "keep=1",
                                               "note=first\nline"}));
    ASSERT_EQ(form.buttons.size(), 2u);
    EXPECT_EQ(form.buttons[0].value, "yes");
    EXPECT_EQ(form.buttons[1].name, "cancel");
    // The search form names no method, which means GET.
    EXPECT_EQ(page->forms()[1].method, "GET");
}

TEST_F(SimulatedWebViewTest, APostSendsTheFilledFormAndThePressedButtonEncoded) {
    LoadAndWait("/form");
    SimulatedWebView* page = SimulatedWebView::Current();
    ASSERT_TRUE(page->Fill("user", "Aye Aye+1"));
    EXPECT_FALSE(page->Fill("no-such-field", "x"));
    // Drops the events of the first page, so that its Loaded cannot be taken for the one the
    // submit brings.
    web.events.clear();
    ASSERT_TRUE(page->Submit("go"));
    ASSERT_TRUE(web.RunUntilEvent(Kind::Loaded));
    // Fields go in page order with the pressed button last. A space becomes +, so a real + has to
    // become %2B; & becomes %26 and the line break %0A. Empty fields are still sent, as "pass="
    // shows.
    EXPECT_EQ(posted, "token=a%26b+c&user=Aye+Aye%2B1&pass=&keep=1&note=first%0Aline&go=yes");
    EXPECT_EQ(postedQuery, "form");
    EXPECT_EQ(web.view.title(), "Posted");
}

TEST_F(SimulatedWebViewTest, ASubmitWithAnotherButtonSendsThatButtonOnly) {
    LoadAndWait("/form");
    web.events.clear();
    // "Cancel" is the value of this button and its name is "cancel", whereas the test above passes
    // "go", the name of the other one.
    ASSERT_TRUE(SimulatedWebView::Current()->Submit("Cancel"));
    ASSERT_TRUE(web.RunUntilEvent(Kind::Loaded));
    EXPECT_NE(posted.find("&cancel=Cancel"), std::string::npos) << posted;
    EXPECT_EQ(posted.find("go=yes"), std::string::npos) << posted;
    // The view now shows the "Posted" page, which has no form and no buttons to press.
    EXPECT_FALSE(SimulatedWebView::Current()->Submit("no such button"));
}

TEST_F(SimulatedWebViewTest, AGetFormPutsItsFieldsInTheQuery) {
    LoadAndWait("/form");
    SimulatedWebView* page = SimulatedWebView::Current();
    // Fill() is given no form, and "q" exists in the second form only, so the search reaches past
    // the first.
    ASSERT_TRUE(page->Fill("q", "mingalaba ba"));
    web.events.clear();
    // Forms are counted from zero: 1 is the search form.
    ASSERT_TRUE(page->SubmitForm(1));
    ASSERT_TRUE(web.RunUntilEvent(Kind::Loaded));
    EXPECT_EQ(web.view.url(), server.Url("/search?q=mingalaba+ba"));
    // The server has decoded the + back to a space, so the text survives the round trip.
    EXPECT_EQ(SimulatedWebView::Current()->body(), "<p>q=mingalaba ba</p>");
    EXPECT_FALSE(SimulatedWebView::Current()->SubmitForm(0)) << "the search page has no form";
}

TEST_F(SimulatedWebViewTest, ARedirectIsANavigationOfItsOwn) {
    LoadAndWait("/form");
    SimulatedWebView::Current()->Fill("user", "redirect");
    web.events.clear();
    // No button is named here; the "user" value alone makes the server answer with a redirect.
    ASSERT_TRUE(SimulatedWebView::Current()->Submit());
    ASSERT_TRUE(web.RunUntilEvent(Kind::Loaded));
    // Both the posted address and the redirect target are reported, in that order, but the load
    // ends once, at the target.
    EXPECT_EQ(web.Urls(Kind::Navigation),
              (std::vector<std::string>{server.Url("/submit?from=form"),
                                        server.Url("/done?after=post")}));
    EXPECT_EQ(web.Last(Kind::Loaded)->url, server.Url("/done?after=post"));
    EXPECT_EQ(SimulatedWebView::Current()->body(), "<p>done post</p>");
}

TEST_F(SimulatedWebViewTest, ALinkIsFollowedAgainstThePageAddress) {
    LoadAndWait("/form");
    web.events.clear();
    ASSERT_TRUE(SimulatedWebView::Current()->Follow("Onwards"));
    ASSERT_TRUE(web.RunUntilEvent(Kind::Loaded));
    // The link is "../done?via=link". From /form there is no folder above the root to go up to, so
    // the result is /done.
    EXPECT_EQ(web.view.url(), server.Url("/done?via=link"));
    EXPECT_FALSE(SimulatedWebView::Current()->Follow("Nowhere"));
}

TEST_F(SimulatedWebViewTest, ACookieSetOnARedirectGoesBackToItsHost) {
    LoadAndWait("/cookie");
    // The name and value go back without the attributes Path and HttpOnly, which are meant for the
    // browser alone.
    EXPECT_EQ(doneCookie, "session=s1");
    EXPECT_EQ(web.view.url(), server.Url("/done?after=cookie"));
}

TEST_F(SimulatedWebViewTest, AnErrorStatusStillShowsItsPage) {
    LoadAndWait("/wrong");
    // A status of 400 with a body counts as a loaded page: the user has to see what the site says
    // about the wrong code. Failed is kept for loads that bring no page.
    EXPECT_EQ(web.Count(Kind::Failed), 0u);
    EXPECT_EQ(web.view.title(), "Try again");
    EXPECT_EQ(SimulatedWebView::Current()->status(), 400);
}

TEST_F(SimulatedWebViewTest, ARedirectToAnotherSchemeIsReportedButNotLoaded) {
    ASSERT_TRUE(web.view.Load(server.Url("/to-app")));
    ASSERT_TRUE(web.RunUntilEvent(Kind::Failed));
    // The app's own address comes as a navigation with its fragment intact, so an owner can read
    // the token from it, although the load then ends as Failed.
    EXPECT_EQ(web.Urls(Kind::Navigation),
              (std::vector<std::string>{server.Url("/to-app"), "lorra://signed-in#token=42"}));
    EXPECT_EQ(web.view.url(), "lorra://signed-in#token=42");
    EXPECT_EQ(web.Count(Kind::Loaded), 0u);
}

TEST_F(SimulatedWebViewTest, APageThatCannotBeReachedFailsWithTheReason) {
    // The address is taken while the server still runs; after Stop() nothing answers there.
    const std::string url = server.Url("/form");
    server.Stop();
    LogCapture log;
    ASSERT_TRUE(web.view.Load(url));
    ASSERT_TRUE(web.RunUntilEvent(Kind::Failed));
    EXPECT_FALSE(web.Last(Kind::Failed)->text.empty());
    EXPECT_EQ(web.Count(Kind::Loaded), 0u);
    EXPECT_TRUE(log.Contains("Web view: " + url + " failed: "));
}

TEST_F(SimulatedWebViewTest, AnHttpsPageWithAnUntrustedCertificateFails) {
    net_test::TestCertificate certificate;
    // Stays false only if the connection is given up before a request is sent, which is stronger
    // than the page merely not being shown.
    bool served = false;
    testing_support::InTestServer secure{
        std::make_unique<httplib::SSLServer>(certificate.cert(), certificate.key()), "https"};
    secure.server.Get("/form", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content(Page("Secret", ""), "text/html");
    });
    secure.Start();

    ASSERT_TRUE(web.view.Load(secure.Url("/form")));
    const bool failed = web.RunUntilEvent(Kind::Failed);
    // The server is stopped before the assertion, because a failed ASSERT leaves the test at once.
    secure.Stop();
    ASSERT_TRUE(failed);
    EXPECT_EQ(web.Count(Kind::Loaded), 0u);
    EXPECT_FALSE(served);
}

TEST_F(SimulatedWebViewTest, AScriptItCannotRunFailsAndAClosedViewAnswersNothing) {
    LoadAndWait("/form");
    // "ok" starts as true, so a false at the end must have come from the callback.
    bool answered = false, ok = true;
    web.view.RunScript("document.forms[0].submit()", [&](bool k, const std::string&) {
        answered = true;
        ok = k;
    });
    ASSERT_TRUE(web.RunUntilEvent(Kind::ScriptFailed));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(ok);

    web.view.RunScript("window.close()");
    // The page can only ask to be closed: the view stays open until the owner calls Close(), as
    // the next lines do.
    ASSERT_TRUE(web.RunUntilEvent(Kind::CloseRequested));
    web.view.Close();
    // A second Close() must do no harm.
    web.view.Close();
    EXPECT_FALSE(web.view.isOpen());
    EXPECT_EQ(SimulatedWebView::Current(), nullptr);
    // Nothing is run between the call and the check, so a closed view has to answer with a failure
    // before RunScript() returns. The value starts as true to show that the answer came.
    bool closedAnswer = true;
    web.view.RunScript("document.title", [&](bool k, const std::string&) { closedAnswer = k; });
    EXPECT_FALSE(closedAnswer);
}

TEST_F(SimulatedWebViewTest, TheUserAndThePageReachTheOwnerAsEvents) {
    LoadAndWait("/form");
    web.view.SetFrame(0, 100, 720, 1180);
    web.view.SetVisible(false);
    EXPECT_EQ(SimulatedWebView::Current()->frame().y, 100);
    EXPECT_FALSE(SimulatedWebView::Current()->visible());
    SimulatedWebView::Current()->PressBack();
    SimulatedWebView::Current()->SendMessage("hello app");
    ASSERT_TRUE(web.RunUntilEvent(Kind::Message));
    // The back key was pressed before the message was sent, so it has to be recorded by the time
    // the message arrives.
    EXPECT_EQ(web.Count(Kind::BackKey), 1u);
    EXPECT_EQ(web.Last(Kind::Message)->text, "hello app");
}

} // namespace
