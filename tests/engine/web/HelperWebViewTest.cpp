// The desktop web view: the helper program in a child process. One that cannot start or dies
// ends the view with a failure; under a display of its own (Xvfb) the real helper loads the
// local platform server's verification page, reports the navigation and the title, and runs
// script in the page that fills and submits the form.
#include "engine/web/HelperWebView.h"

#include "devserver/DevServer.h"
#include "engine/core/Application.h"
#include "tests/engine/net/TestCertificate.h"
#include "tests/engine/web/WebViewDriver.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp below so that Xvfb
// runs with the environment of the test.
extern char** environ;

using namespace engine;
using Kind = WebViewEvent::Kind;

namespace {

namespace fs = std::filesystem;

// One row of the parameterised test. The name becomes the end of the test's name, so it must be
// unique and made of letters, digits or underscores; the message is a fragment looked for in the
// failure's text, not the whole of it.
struct DeadHelper {
    const char* name;
    const char* path;
    const char* message;
};

class DeadHelperTest : public ::testing::TestWithParam<DeadHelper> {
protected:
    // The path is set through a static call and would outlast the test, so it is cleared before
    // another test opens a view.
    ~DeadHelperTest() override { HelperWebView::SetHelperPath({}); }
};

TEST_P(DeadHelperTest, AHelperThatCannotRunEndsTheViewWithAFailure) {
    HelperWebView::SetHelperPath(GetParam().path);
    web_testing::WebViewDriver web;
    web.view.Open();
    web.view.Load("http://127.0.0.1:1/");
    // This has to be an ASSERT: the next lines dereference the last Failed event, which exists
    // only if the wait succeeded.
    ASSERT_TRUE(web.RunUntilEvent(Kind::Failed));
    EXPECT_NE(web.Last(Kind::Failed)->text.find(GetParam().message), std::string::npos)
        << web.Last(Kind::Failed)->text;
    EXPECT_EQ(web.Count(Kind::Failed), 1u);
    // Once dead, a script gets its answer at once, and closing is harmless.
    bool ok = true;
    // The flag starts as true and only the callback can turn it false, so a callback that is never
    // called fails the check below as surely as one that reports success.
    web.view.RunScript("document.title", [&](bool k, const std::string&) { ok = k; });
    web.RunUntil([&] { return !ok; });
    EXPECT_FALSE(ok);
    web.view.Close();
}

// The two rows fail at different moments: the first path cannot be started at all, while
// /bin/false starts well and ends by itself with status 1, the number its message quotes.
const DeadHelper kDeadHelpers[] = {
    {"Missing", "/nonexistent/lorra-webview", "Could not start the web view helper"},
    {"ExitsAtOnce", "/bin/false", "The web view helper stopped (exit status 1)"},
};

INSTANTIATE_TEST_SUITE_P(Helpers, DeadHelperTest, ::testing::ValuesIn(kDeadHelpers),
                         [](const auto& info) { return std::string(info.param.name); });

// The helper program knows no app: the view tells it the name the engine runs for, which its
// window takes. A stand-in helper keeps the first command it is sent and ends.
class HelperTitleTest : public ::testing::Test {
protected:
    ~HelperTitleTest() override {
        HelperWebView::SetHelperPath({});
        Application::SetIdentity({});
    }
};

TEST_F(HelperTitleTest, TheOpenCommandNamesTheAppTheEngineRunsFor) {
    testing_support::TempFolder folder;
    const fs::path helper = folder / "helper", opened = folder / "opened";
    std::ofstream(helper) << "#!/bin/sh\nhead -n 1 > '" << opened.string() << "'\n";
    fs::permissions(helper, fs::perms::owner_all);
    Application::SetIdentity({.name = "some_app", .envPrefix = "SOME_APP"});
    HelperWebView::SetHelperPath(helper.string());
    web_testing::WebViewDriver web;
    web.view.Open();
    ASSERT_TRUE(web.RunUntilEvent(Kind::Failed)); // the stand-in has ended
    std::ifstream in(opened);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto command = nlohmann::json::parse(line, nullptr, false);
    EXPECT_EQ(command.value("cmd", ""), "open") << line;
    EXPECT_EQ(command.value("title", ""), "some_app") << line;
    web.view.Close();
}

// A virtual display for the helper, found with -displayfd so that side-by-side runs never meet.
class VirtualDisplay {
public:
    // Blocks until Xvfb has written its display number. On success display() is ready for use; a
    // missing program, a failed pipe or spawn, or an Xvfb that ends without a number gives false.
    bool Start() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The child needs only the write end. That one stays open across the exec, and its number
        // is passed as text after -displayfd.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "800x1400x24", "-nolisten",  "tcp",      nullptr};
        const int spawned =
            posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must go before the read loop: while it is open, an
        // Xvfb that dies silently would never produce end of file and the loop would hang.
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            return false;
        }
        // Collected byte by byte up to the newline: "99\n" gives "99" and so the display ":99".
        // End of file before any digit leaves it empty.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    // Also ends an Xvfb that started but gave no number. The guard matters because kill with pid 0
    // would signal the test's own process group; waitpid then reaps the child so that no zombie
    // stays.
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// Without the variable, the settings file is looked for under the current directory, so the tests
// must then be started from the source folder.
fs::path SourceDir() {
    const char* dir = std::getenv("LORRA_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

class HelperUnderXvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp and leaves out the test body, but TearDown still runs, which
        // is why it checks the server pointer.
        if (!display.Start()) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
        // Set in this process, so that a helper started later inherits it.
        setenv("DISPLAY", display.display().c_str(), 1);
        // Xvfb has no GPU: WebKit draws without compositing.
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        devserver::DevServerOptions options;
        options.settings =
            devserver::DevSettings::LoadFile((SourceDir() / "app/settings/desktop.json").string());
        options.dataDir = (folder / "server").string();
        options.contentDir = (folder / "content").string();
        fs::create_directories(options.contentDir);
        options.store.passwordIterations = 1000;
        server = std::make_unique<devserver::DevServer>(options);
        // Port 0 lets the system choose a free port, and the return value is the one it chose.
        port = server->Start("127.0.0.1", 0);
        ASSERT_GT(port, 0);
    }
    void TearDown() override {
        if (server) server->Stop();
        unsetenv("DISPLAY");
    }
    // Members are destroyed in reverse order: the server goes before the folder that holds its
    // data, and the display goes last.
    VirtualDisplay display;
    testing_support::TempFolder folder;
    std::unique_ptr<devserver::DevServer> server;
    int port = 0;
};

TEST_F(HelperUnderXvfbTest, TheHelperLoadsTheVerificationPageAndSubmitsItsFormByScript) {
    auto helper = std::make_unique<HelperWebView>();
    HelperWebView* raw = helper.get();
    WebView view(std::move(helper));
    std::vector<WebViewEvent> events;
    view.SetEventHandler([&](const WebViewEvent& e) { events.push_back(e); });
    auto runUntil = [&](const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < until) {
            usleep(5000);
            view.Tick();
        }
        return done();
    };
    auto count = [&](Kind kind, const std::string& fragment = {}) {
        size_t n = 0;
        for (const auto& e : events)
            n += e.kind == kind && (e.url + e.text).find(fragment) != std::string::npos;
        return n;
    };

    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // The page verifies the number for the signed-in account its address names.
    const std::string userId =
        server->Store().Users().CreateAccount({{"email", "web@example.com"}}, false, 0);
    const std::string token = server->Store().Users().IssueToken(userId);
    view.Open({true, true, 0, 0, 720, 1280});
    ASSERT_TRUE(view.Load(base + "/account_kit?ph_no=+959420008888&access_token=" + token));
    ASSERT_TRUE(runUntil([&] { return count(Kind::Loaded) > 0 || count(Kind::Failed) > 0; }));
    ASSERT_EQ(count(Kind::Failed), 0u) << events.back().text;
    EXPECT_GE(count(Kind::Navigation, "/account_kit?ph_no="), 1u);
    // The title may come just after the end of the load.
    EXPECT_TRUE(runUntil([&] { return count(Kind::Title, "Verify your phone number") > 0; }));
    EXPECT_EQ(view.title(), "Verify your phone number");
    EXPECT_GT(raw->pid(), 0);

    auto script = [&](const std::string& s) {
        std::string result;
        bool done = false;
        view.RunScript(s, [&](bool ok, const std::string& r) {
            result = ok ? r : "<failed: " + r + ">";
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; })) << s;
        return result;
    };
    const std::string body = script("document.body.innerHTML");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(body, m, std::regex("<b id=\"code\">([0-9]+)</b>"))) << body;
    EXPECT_NE(body.find("+959420008888"), std::string::npos) << body;
    EXPECT_EQ(script("1 + 2"), "3");

    const size_t loadsBefore = count(Kind::Loaded);
    script("document.querySelector('input[name=code]').value = '" + m[1].str() +
           "'; document.forms[0].submit(); 'sent'");
    ASSERT_TRUE(runUntil([&] { return count(Kind::Loaded) > loadsBefore; }));
    EXPECT_NE(script("document.body.innerHTML").find("is verified"), std::string::npos);
    EXPECT_TRUE(server->Store().PhoneCodes().IsVerified("+959420008888", userId));

    // A site whose certificate nobody vouches for shows nothing.
    {
        net_test::TestCertificate certificate;
        testing_support::InTestServer secure{
            std::make_unique<httplib::SSLServer>(certificate.cert(), certificate.key()), "https"};
        secure.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>Secret</title>", "text/html");
        });
        secure.Start();
        ASSERT_TRUE(view.Load(secure.Url("/")));
        const bool failed = runUntil([&] { return count(Kind::Failed) > 0; });
        secure.Stop();
        ASSERT_TRUE(failed);
        EXPECT_EQ(count(Kind::Failed), 1u);
        // A busy WebKit now and then ends the refused handshake as a cancelled load instead of
        // naming the certificate (about one run in seventy with fourteen side by side); either
        // way the page never loads.
        EXPECT_EQ(count(Kind::Failed, "The site's certificate is not trusted") +
                      count(Kind::Failed, "Operation was cancelled"),
                  1u);
        EXPECT_NE(view.title(), "Secret");
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const WebViewEvent& e) { return e.kind == Kind::Failed; }),
                     events.end());
    }

    // A helper that dies ends the view with a failure that says so.
    kill(raw->pid(), SIGKILL);
    ASSERT_TRUE(runUntil([&] { return count(Kind::Failed) > 0; }));
    EXPECT_NE(events.back().text.find("The web view helper stopped (signal 9)"), std::string::npos)
        << events.back().text;
    view.Close();
}

} // namespace
