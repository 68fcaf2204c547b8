// The frame-thread time of the song catalog's sync, for catalogs of 120, 1,200 and 12,000 songs:
// storing a fetched catalog (the two replies parsed, records made, both files written, both lists
// filled: on a worker, the frame thread takes the records) and reading it back offline from the
// files at the next start. Only the time spent on the frame thread counts; the transfers
// themselves run on the HTTP client and are not timed. The store also reports its longest frame
// (the whole frame, hooks, the reply handlers and the taking of the records included).
#include "catalog/CatalogLists.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/VD_Config.h"
#include "client/VD_Connector.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/PlayerProfile.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// A Myanmar line of about 40 letters.
const std::string kLine = "\xE1\x80\x80\xE1\x80\x9C\xE1\x80\xB1\xE1\x80\xB8 "
                          "\xE1\x80\x9E\xE1\x80\xAE\xE1\x80\x81\xE1\x80\xBB\xE1\x80\x84"
                          "\xE1\x80\xBA\xE1\x80\xB8 ";

// Songs as the server sends them: a Myanmar title, 24 timed lyric lines, two addresses.
std::string SongsReply(int count) {
    Json songs = Json::array();
    for (int i = 0; i < count; ++i) {
        std::string lyrics;
        for (int l = 0; l < 24; ++l)
            lyrics += "[00:" + std::to_string(10 + l * 2) + ".00]" + kLine + kLine + kLine + "\n";
        const std::string n = std::to_string(i);
        songs.push_back(
            {{"_id", {{"$oid", "5d00bd490d9ec35214" + std::string(6 - n.size(), '0') + n}}},
             {"index", i},
             {"audio_group_id", "5cfe37850d9ec332716051d3"},
             {"title", kLine + n},
             {"lyrics", lyrics},
             {"audios",
              {{"128kbps", "https://cdn.example/audio/" + n + "-128.mp3"},
               {"64kbps", "https://cdn.example/audio/" + n + "-64.mp3"}}},
             {"slug", "song-" + n},
             {"created_at", "2019-06-12T08:00:00Z"},
             {"updated_at", "2019-06-12T08:00:00Z"}});
    }
    return Json{{"code", 200}, {"message", songs}}.dump();
}

std::string GroupsReply() {
    Json groups = Json::array();
    // Counting from 100 keeps the suffix at three digits, 100 to 103, which brings these ids to 24
    // characters too.
    for (int i = 0; i < 4; ++i)
        groups.push_back({{"_id", {{"$oid", "5cfe37850d9ec33271605" + std::to_string(100 + i)}}},
                          {"index", i},
                          {"title", kLine},
                          {"description", kLine + kLine},
                          {"slug", "group-" + std::to_string(i)}});
    return Json{{"code", 200}, {"message", groups}}.dump();
}

// The manager, timing its two reply handlers on the frame thread.
class TimedManager : public MyConfigurationsManager {
public:
    // Adds up over both handlers until the benchmark sets it back to zero, so it has to be reset
    // before each timed round.
    Clock::duration spent{};
    int replies = 0;
    int callbackAudioGroups(const engine::HttpResult& r) override {
        return Timed([&] { return MyConfigurationsManager::callbackAudioGroups(r); });
    }
    int callbackAudioContents(const engine::HttpResult& r) override {
        return Timed([&] { return MyConfigurationsManager::callbackAudioContents(r); });
    }

private:
    template <class F>
    int Timed(F f) {
        auto start = Clock::now();
        int result = f();
        spent += Clock::now() - start;
        ++replies;
        return result;
    }
};

struct World {
    World() {
        engine::Log::SetLevel(engine::LogLevel::Warning);
        engine::PreferenceStore::UseFile(folder / "preferences.sqlite");
        engine::Application::SetPersistentDataPath(folder.path().string());
        PlayerProfile::Language("Myanmar");
        groups = GroupsReply();
        server.server.Get("/audio_contents",
                          [this](const httplib::Request&, httplib::Response& res) {
                              std::lock_guard lock(mutex);
                              res.set_content(songs, "application/json");
                          });
        server.server.Get("/audio_groups", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(groups, "application/json");
        });
        server.server.set_tcp_nodelay(true);
        server.Start();
        http = std::make_unique<engine::HttpClient>();
        engine::PumpEachFrame(runner.loop(), *http);
        ClientSettings s;
        s.productionHost = s.sandboxHost = server.Url();
        s.SecretCodeEncrypted = "65,0,66,0,67,0,68,0";
        s.serverConfig.AppKey = "bench-key";
        auto* resources = engine::GameObject::Create("Resources");
        resources->AddComponent<VD_Config>(s);
        resources->AddComponent<VD_Connector>();
        manager = engine::GameObject::Create("Configurations")->AddComponent<TimedManager>();
    }
    ~World() {
        http.reset();
        server.Stop();
    }
    // The catalog the server sends from now on.
    void UseSongs(int count) {
        if (count == songCount) return;
        std::lock_guard lock(mutex);
        songs = SongsReply(count);
        songCount = count;
    }
    // Frames until both replies are stored and both lists filled; the longest frame's length.
    Clock::duration SyncFrames(int count) {
        Clock::duration longest{};
        const auto until = Clock::now() + std::chrono::seconds(120);
        while (!(PlayerProfile::AudioGroupsSynced() && PlayerProfile::AudioContentsSynced() &&
                 CatalogLists::audioContents.size() == size_t(count)) &&
               Clock::now() < until) {
            http->Wait(5);
            const auto start = Clock::now();
            runner.Step();
            longest = std::max(longest, Clock::now() - start);
        }
        return longest;
    }

    testing_support::TempFolder folder;
    engine::HeadlessRunner runner;
    testing_support::InTestServer server;
    std::unique_ptr<engine::HttpClient> http;
    TimedManager* manager = nullptr;
    std::mutex mutex;
    std::string songs, groups;
    int songCount = -1;
};

World& TheWorld() {
    // Built on the first call and kept until exit. The library may run a benchmark function
    // several times while it settles on an iteration count, and the set-up is not repeated for
    // that.
    static World world;
    return world;
}

// Both requests out, both replies stored: the frame-thread time of sending, of the frames that
// handle the replies and of those that take the records; and the longest of those frames.
void BM_StoreFetchedCatalog(benchmark::State& state) {
    World& w = TheWorld();
    const int count = static_cast<int>(state.range(0));
    w.UseSongs(count);
    Clock::duration longest{};
    w.manager->spent = {};
    for (auto _ : state) {
        PlayerProfile::AudioGroupsSynced(false);
        PlayerProfile::AudioContentsSynced(false);
        CatalogLists::audioContents.clear();
        w.manager->replies = 0;
        auto start = Clock::now();
        w.manager->DownloadLatestConfigurations(false);
        Clock::duration sending = Clock::now() - start;
        const auto frameStart = Clock::now();
        Clock::duration frames{};
        const auto until = frameStart + std::chrono::seconds(120);
        while (!(PlayerProfile::AudioGroupsSynced() && PlayerProfile::AudioContentsSynced() &&
                 CatalogLists::audioContents.size() == size_t(count)) &&
               Clock::now() < until) {
            w.http->Wait(5);
            const auto s = Clock::now();
            w.runner.Step();
            const auto d = Clock::now() - s;
            frames += d;
            longest = std::max(longest, d);
        }
        state.SetIterationTime(std::chrono::duration<double>(sending + frames).count());
    }
    if (CatalogLists::audioContents.size() != size_t(count)) state.SkipWithError("not stored");
    state.counters["songs"] = static_cast<double>(CatalogLists::audioContents.size());
    state.counters["reply_bytes"] = static_cast<double>(w.songs.size());
    state.counters["longest_frame_ms"] = std::chrono::duration<double, std::milli>(longest).count();
    state.counters["reply_handlers_ms"] =
        std::chrono::duration<double, std::milli>(w.manager->spent).count() /
        static_cast<double>(state.iterations());
}
// A fixed count: with the work on a worker the frame-thread time is small, and the library
// would otherwise run a 12,000-song sync hundreds of times to fill its minimum time.
BENCHMARK(BM_StoreFetchedCatalog)
    ->Arg(120)
    ->Arg(1200)
    ->Arg(12000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The next start offline: both lists filled from the files.
void BM_ReadCatalogOffline(benchmark::State& state) {
    World& w = TheWorld();
    const int count = static_cast<int>(state.range(0));
    w.UseSongs(count);
    PlayerProfile::AudioGroupsSynced(false);
    PlayerProfile::AudioContentsSynced(false);
    w.manager->replies = 0;
    w.manager->DownloadLatestConfigurations(false);
    w.SyncFrames(count);
    for (auto _ : state) {
        CatalogLists::audioGroups.clear();
        CatalogLists::audioContents.clear();
        auto start = Clock::now();
        w.manager->DownloadLatestConfigurations(false);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (CatalogLists::audioContents.size() != size_t(count) || w.http->inFlight() != 0)
        state.SkipWithError("the files were not read");
}
BENCHMARK(BM_ReadCatalogOffline)
    ->Arg(120)
    ->Arg(1200)
    ->Arg(12000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

BENCHMARK_MAIN();
