// Requests per second on "/audio_contents" (the app's song list request, the full demo catalog)
// with 50 concurrent keep-alive clients against an in-process server.

#include "devserver/DevServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Measures how fast an in-process server answers one fixed request, and how long a script takes to
// generate content. The request benchmark gets its server from Server(), which builds this struct
// on first use with a scratch folder, a free port and a finished request path. Its threads share
// that server and path but open a client of their own. The generator benchmark uses none of this
// and writes to a fresh folder.
struct BenchServer {
    fs::path root;
    std::unique_ptr<devserver::DevServer> server;
    std::string path;

    BenchServer() {
        // mkdtemp writes the final name over the X's, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "lorra-devserver-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        devserver::DevServerOptions options;
        options.settings =
            devserver::DevSettings::LoadFile(LORRA_SOURCE_DIR "/app/settings/desktop.json");
        options.dataDir = (root / "data").string();
        options.logLevel = spdlog::level::warn;
        const char* content = std::getenv("LORRA_CONTENT_DIR");
        options.contentDir = content ? content : LORRA_CONTENT_DIR;
        server = std::make_unique<devserver::DevServer>(options);
        // Port 0 lets the system pick a free port, which the clients read back through Port().
        server->Start("127.0.0.1", 0);
        const auto& s = options.settings;
        int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
        // Built once, so the requests repeat one seed. At 1,700,000,000 seconds it is
        // 319,177,984,000,000,000; the product before halving, about 6.4e17, fits in 64 bits.
        path = "/audio_contents?app_id=" + s.appId + "&app_key=" + s.appKey +
               "&secret_code=" + s.secretCode + "&access_token=&random_seed=" +
               std::to_string((seconds + 62135596800LL) * 10'000'000LL / 2) +
               "&application_code=mm&platform=android&bundle_code=1&order_by=index&order=1&page_"
               "index=0"
               "&count_per_page=120&timestamp=532";
    }
    ~BenchServer() {
        // The server goes first, because its data directory lies inside the folder deleted next.
        server.reset();
        fs::remove_all(root);
    }
};

BenchServer& Server() {
    // A local static is initialized once even when 50 threads arrive together; the latecomers wait
    // for it.
    static BenchServer instance;
    return instance;
}

void BM_AudioContents(benchmark::State& state) {
    BenchServer& bench = Server();
    httplib::Client client("127.0.0.1", bench.server->Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    size_t bytes = 0;
    for (auto _ : state) {
        auto res = client.Get(bench.path.c_str());
        // A body under 100 bytes counts as a failure even with status 200.
        if (!res || res->status != 200 || res->body.size() < 100) {
            state.SkipWithError("request failed");
            break;
        }
        bytes += res->body.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_AudioContents)->Threads(1)->Threads(50)->UseRealTime()->MinTime(3.0);

// Time to generate the demo content from its sources (arg 0: the quick test subset; 1: all of
// it, 82 songs with the letter cards and consonant sounds), with one job per core.
void BM_GenerateDemoContent(benchmark::State& state) {
    const bool full = state.range(0) == 1;
    for (auto _ : state) {
        std::string pattern = (fs::temp_directory_path() / "lorra-content-bench-XXXXXX").string();
        fs::path out = mkdtemp(pattern.data());
        const std::string command = "python3 " LORRA_SOURCE_DIR
                                    "/tools/content/generate_content.py --out " +
                                    out.string() + (full ? "" : " --quick") + " > /dev/null";
        if (std::system(command.c_str()) != 0) state.SkipWithError("the generator failed");
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
}
// Wall time, because the work happens in a child process.
BENCHMARK(BM_GenerateDemoContent)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
