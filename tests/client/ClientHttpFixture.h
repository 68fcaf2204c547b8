/*
 * Puts each test in its own small world: a fresh profile store and data folder, the client's
 * components on one object, and an HTTP server in the same process. Requests are handled on the
 * server's threads while callbacks run on the test's thread as frames are stepped, so the records,
 * the reply function and the set of finished slow replies share one mutex. A test sets its reply
 * first, then sends, then steps frames until a condition holds, and last reads what the server
 * recorded. Teardown ends the server before the members its handler uses are destroyed.
 */
#pragma once
// A headless world with the client's singletons, a fresh profile store and data folder, and an
// in-test HTTP server on 127.0.0.1 that records every request as it arrived.

#include "client/ClientSettings.h"
#include "client/VD_Config.h"
#include "client/VD_Connector.h"
#include "client/VD_Events.h"
#include "client/VD_Extensions.h"
#include "client/VD_NativeWrapper.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/VD_Profile.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>
// The resolver headers httplib pulls in define DELETE, which is a method name here.
#undef DELETE

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace client_test {

// A copy of one request, readable after the server has dropped its own. The handler in SetUp fills
// it by position, so the order of the members has to match that initialiser.
struct Seen {
    std::string method, target, path, body;
    httplib::Params params;
    httplib::Headers headers;
    httplib::MultipartFormDataMap files;

    // An absent header and one sent with an empty value both give ""; hasHeader tells them apart.
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
    bool hasHeader(const std::string& name) const { return headers.count(name) > 0; }
    // Absence has its own text here, because an empty value is a legitimate outcome: a null in a
    // query arrives as "name=".
    std::string param(const std::string& name) const {
        auto it = params.find(name);
        return it == params.end() ? "<absent>" : it->second;
    }
};

// The settings' secrets are long enough to be recognised in any log line.
inline ClientSettings TestSettings(const std::string& host) {
    ClientSettings s;
    s.productionHost = host;
    s.sandboxHost = host;
    // "SECRET-code-42" as UTF-16 little-endian bytes.
    std::string stored;
    // 'S' is 83 and 'E' is 69, so the list starts "83,0,69,0"; each zero is the high byte of an
    // ASCII character.
    for (char c : std::string("SECRET-code-42")) {
        if (!stored.empty()) stored += ",";
        stored += std::to_string(static_cast<unsigned char>(c)) + ",0";
    }
    s.SecretCodeEncrypted = stored;
    s.serverConfig.AppID = "app-17";
    s.serverConfig.AppKey = "APPKEY-9f8e7d";
    s.bReleaseVersion = true;
    return s;
}

class ClientHttpFixture : public ::testing::Test {
protected:
    using Responder = std::function<void(const httplib::Request&, httplib::Response&)>;

    void SetUp() override {
        testing_support::ResetProcessState();
        engine::PreferenceStore::UseFile(folder / "preferences.sqlite");
        engine::Application::SetPersistentDataPath((folder / "data").string());
        std::filesystem::create_directories(folder / "data");

        // Runs on the server's threads and captures the fixture itself, so each touch of a shared
        // member below takes the mutex.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            Seen s{req.method, req.target, req.path, req.body, req.params, req.headers, req.files};
            Responder respond;
            {
                // The reply function is copied under the lock and called after it is released, so
                // a long reply holds up neither other requests nor a test that calls Requests().
                std::lock_guard lock(mutex);
                seen.push_back(s);
                respond = responder;
            }
            // /slow and /fail are answered here whatever Respond has set; both are already
            // recorded by this point.
            if (req.path == "/slow") {
                // "after": not before the reply with that id has been made, however late it came.
                if (req.has_param("after")) {
                    const std::string after = req.get_param_value("after");
                    // The limit ends the wait when the awaited id never comes; the reply is then
                    // made anyway.
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (std::chrono::steady_clock::now() < until) {
                        {
                            // Locked anew for each look, so that the awaited request can get the
                            // mutex to add its id. The break leaves the while loop.
                            std::lock_guard lock(mutex);
                            if (answered.count(after)) break;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                }
                // "ms" is required on /slow: std::stoi throws on the empty text a missing
                // parameter gives.
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
                res.set_content(req.get_param_value("id"), "text/plain");
                std::lock_guard lock(mutex);
                // Added once the reply is made, though the server sends it only after this handler
                // returns. A waiting request still sleeps its own "ms" after seeing the id.
                answered.insert(req.get_param_value("id"));
                return;
            }
            if (req.path == "/fail") {
                res.status = 500;
                res.set_content("{\"code\":500,\"message\":\"broken\"}", "application/json");
                return;
            }
            if (respond)
                respond(req, res);
            else
                res.set_content("{\"code\":200,\"message\":{}}", "application/json");
        };
        // Only GET and POST are routed, so a PUT or DELETE method on the wire would not be
        // recorded.
        server.Get(".*", record);
        server.Post(".*", record);
        // The address is known only after the start, and the settings below need it for both
        // hosts.
        inTest.Start();
        port = inTest.port();
        base = inTest.Url();

        http = std::make_unique<engine::HttpClient>();
        // Ties the client to the frame loop; RunUntil relies on this to have callbacks delivered
        // by a step.
        engine::PumpEachFrame(runner.loop(), *http);
        auto* resources = engine::GameObject::Create("Resources");
        config = resources->AddComponent<VD_Config>(TestSettings(base));
        connector = resources->AddComponent<VD_Connector>();
    }

    void TearDown() override {
        http.reset();
        // Must happen before the members go: the mutex, records and reply function are declared
        // after the server and so are destroyed before it.
        inTest.Stop();
        testing_support::ResetProcessState();
    }

    void Respond(Responder r) {
        std::lock_guard lock(mutex);
        responder = std::move(r);
    }
    void RespondWith(std::string body, int status = 200) {
        // The body is captured by value, since the reply is made later on another thread.
        Respond([body, status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }
    std::vector<Seen> Requests() {
        std::lock_guard lock(mutex);
        return seen;
    }
    Seen Last() {
        std::lock_guard lock(mutex);
        // With nothing recorded this is a blank Seen, whose method is "", so comparisons fail
        // instead of reading past the end.
        return seen.empty() ? Seen{} : seen.back();
    }

    // Frames until `done` holds (at most 10 s of wall time).
    bool RunUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is checked on the test's thread between frames; one that looks at recorded
        // requests should use Requests(), which locks. It is evaluated once more at the end, so a
        // result from the last frame counts.
        while (!done() && std::chrono::steady_clock::now() < until) {
            http->Wait(5);
            runner.Step();
        }
        return done();
    }

    // A callback that keeps the result's essentials and counts calls.
    struct Outcome {
        int calls = 0;
        std::string error, text;
        long status = 0;
    };
    // The callback holds `out` by reference, so the Outcome has to outlive the transfer. The call
    // count shows a callback that runs twice or not at all.
    VD_Connector::Callback Keep(Outcome& out) {
        return [&out](const engine::HttpResult& r) {
            ++out.calls;
            out.error = r.error();
            out.text = r.text();
            out.status = r.status();
            return 0;
        };
    }

    testing_support::TempFolder folder;
    engine::HeadlessRunner runner;
    testing_support::InTestServer inTest;
    // Refers into inTest, which therefore has to be declared first.
    httplib::Server& server = inTest.server;
    int port = 0;
    std::string base;
    std::unique_ptr<engine::HttpClient> http;
    VD_Config* config = nullptr;
    VD_Connector* connector = nullptr;
    std::mutex mutex;
    std::vector<Seen> seen;
    std::set<std::string> answered; // ids of the /slow replies made so far
    Responder responder;
};

} // namespace client_test
