// Requests per second through VD_Connector with 1 and 50 in flight, the frame time that polling
// 50 transfers in flight adds, and a 20 MB download through the connector against libcurl used
// directly in this process, all against a local server on 127.0.0.1.
//
// The server does not bound what is measured: its listen queue is raised from the library's 5
// (which dropped 50 simultaneous connection attempts into a one-second retry), a connection
// serves any number of requests (the library closes it after 5), and it has more threads than
// there are requests in flight. "connections" counts the client ports it saw.

#include "client/VD_Config.h"
#include "client/VD_Connector.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "tests/support/InTestServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

class LocalServer {
public:
    LocalServer() : big_(20u << 20, 'x') {
        httplib::Server& server = web_.server;
        server.Get("/ping", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                ports_.insert(req.remote_port);
            }
            res.set_content("{\"code\":200,\"message\":{}}", "application/json");
        });
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("ok", "text/plain");
        });
        server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(big_, "application/octet-stream");
        });
        server.set_keep_alive_max_count(1000000);
        web_.Start();
    }
    ~LocalServer() {
        release_ = true;
        web_.Stop();
    }
    std::string base() const { return web_.Url(); }
    void Release(bool r) { release_ = r; }
    size_t connections() {
        std::lock_guard lock(mutex_);
        return ports_.size();
    }

private:
    std::mutex mutex_;
    std::set<int> ports_;
    std::string big_;
    std::atomic<bool> release_{false};
    // Its 64 threads, raised listen queue and undelayed replies are what the note above asks.
    testing_support::InTestServer web_;
};

struct World {
    World() {
        engine::Log::SetLevel(engine::LogLevel::Error);
        engine::PumpEachFrame(runner.loop(), http);
        auto* o = engine::GameObject::Create("Resources");
        VD_Config::bReleaseVersion = true;
        connector = o->AddComponent<VD_Connector>();
    }
    void Frame() {
        http.Wait(1);
        runner.Step();
    }
    engine::HeadlessRunner runner;
    engine::HttpClient http;
    VD_Connector* connector = nullptr;
};

void BM_RequestsPerSecond50InFlight(benchmark::State& state) {
    LocalServer server;
    World w;
    const std::string url = server.base() + "/ping";
    int done = 0, started = 0;
    std::function<int(const engine::HttpResult&)> again;
    again = [&](const engine::HttpResult&) {
        ++done;
        return 0;
    };
    const int limit = static_cast<int>(state.range(0));
    auto batch = [&] {
        // 500 requests, never more than `limit` in flight.
        done = started = 0;
        while (done < 500) {
            while (started - done < limit && started < 500) {
                w.connector->HttpGetDirect(url, VD_Connector::Data{{"i", started}}, again);
                ++started;
            }
            w.Frame();
        }
    };
    batch(); // the connections are opened once, as an app keeps them
    for (auto _ : state) batch();
    state.SetItemsProcessed(state.iterations() * 500);
    state.counters["connections"] = static_cast<double>(server.connections());
}
BENCHMARK(BM_RequestsPerSecond50InFlight)
    ->Arg(1)
    ->Arg(50)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same through the engine's client alone, to tell the connector's share.
void BM_EngineClientRequests(benchmark::State& state) {
    LocalServer server;
    World w;
    const std::string url = server.base() + "/ping";
    const int limit = static_cast<int>(state.range(0));
    int done = 0, started = 0;
    auto batch = [&] {
        done = started = 0;
        while (done < 500) {
            while (started - done < limit && started < 500) {
                engine::HttpRequest r;
                r.url = url + "?i=" + std::to_string(started);
                w.http.Send(std::move(r), [&](const engine::HttpResult&) { ++done; });
                ++started;
            }
            w.Frame();
        }
    };
    batch();
    for (auto _ : state) batch();
    state.SetItemsProcessed(state.iterations() * 500);
    state.counters["connections"] = static_cast<double>(server.connections());
}
BENCHMARK(BM_EngineClientRequests)
    ->Arg(1)
    ->Arg(50)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The cost of one frame's poll while 50 transfers wait on the server.
void BM_PollWith50InFlight(benchmark::State& state) {
    LocalServer server;
    World w;
    const int inFlight = static_cast<int>(state.range(0));
    int done = 0;
    for (int i = 0; i < inFlight; ++i)
        w.connector->HttpGetDirect(server.base() + "/hold", std::nullopt,
                                   [&](const engine::HttpResult&) { return ++done; });
    // Let every connection open before measuring.
    for (int i = 0; i < 50; ++i) w.Frame();
    for (auto _ : state) w.http.Poll();
    server.Release(true);
    while (done < inFlight) w.Frame();
}
BENCHMARK(BM_PollWith50InFlight)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// libcurl alone, blocking, in this process: the body into memory as the engine's client takes
// it (one allocation of the announced length, the same receive buffer), connection kept.
class DirectCurl {
public:
    DirectCurl() : easy_(curl_easy_init()) {
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, 512L * 1024L);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &DirectCurl::OnBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    }
    ~DirectCurl() { curl_easy_cleanup(easy_); }
    size_t Get(const std::string& url) {
        body_.clear();
        body_.shrink_to_fit();
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        return curl_easy_perform(easy_) == CURLE_OK ? body_.size() : 0;
    }

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<DirectCurl*>(user);
        if (self->body_.empty()) {
            curl_off_t length = -1;
            curl_easy_getinfo(self->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > 0) self->body_.reserve(static_cast<size_t>(length));
        }
        self->body_.append(data, size * count);
        return size * count;
    }
    CURL* easy_;
    std::string body_;
};

// A 20 MB download through the connector, polled frame after frame by the headless loop, and
// with libcurl directly, alternating in one run. connector_MBps and libcurl_MBps are 20 MB over
// the mean wall time of one download from the request to the body in hand; ratio is
// connector_MBps / libcurl_MBps.
void BM_Download20MB(benchmark::State& state) {
    LocalServer server;
    World w;
    DirectCurl direct;
    const std::string url = server.base() + "/big";
    double connectorSeconds = 0, curlSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        size_t got = 0;
        w.connector->StartSequence(
            w.connector->DownloadPicture(url, [&](const engine::HttpResult& r) {
                return static_cast<int>(got = r.bytes().size());
            }));
        while (!got) w.Frame();
        auto t1 = std::chrono::steady_clock::now();
        size_t gotDirect = direct.Get(url);
        auto t2 = std::chrono::steady_clock::now();
        if (got != (20u << 20) || gotDirect != (20u << 20)) state.SkipWithError("download failed");
        connectorSeconds += std::chrono::duration<double>(t1 - t0).count();
        curlSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double mb = 20.0 * static_cast<double>(state.iterations());
    state.counters["connector_MBps"] = mb / connectorSeconds;
    state.counters["libcurl_MBps"] = mb / curlSeconds;
    state.counters["ratio"] = curlSeconds / connectorSeconds;
}
BENCHMARK(BM_Download20MB)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
