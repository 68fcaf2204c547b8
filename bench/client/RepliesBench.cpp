// Reading a 120-record catalog-sized reply: the envelope reader, SetData on every record and
// the field readers a song record uses, for both JSON shapes.

#include "bench/support/ScratchStore.h"
#include "client/VD_Resource.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "profile/PlayerProfile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string CatalogReply() {
    std::string body = R"({"code":200,"message":[)";
    for (int i = 0; i < 120; ++i) {
        // The comma goes before every record but the first, because JSON allows none after the
        // last.
        if (i) body += ",";
        std::string n = std::to_string(i);
        body +=
            R"({"_id":{"$oid":"5b0e5c7a1f)" + n + R"("},"index":)" + n +
            R"(,"audio_group_id":"5b0e5c7a00","title":{"en":"Song )" + n +
            R"(","mm":"\u1000\u1019\u1039\u1018\u102c \u101e\u1000\u1039\u1000\u101e\u102d\u102f\u101c\u103a"},)"
            R"("description":{"en":"A song for children","mm":"\u1000\u101c\u1031\u1038\u101e\u102e\u1001\u103b\u1004\u103a\u1038"},)"
            R"("lyrics":"[00:01.00]\u1000\u1000\u103c\u102e\u1038\n[00:05.00]\u1001\u1001\u103d\u1031\u1038\n[00:09.00]\u1002\u1004\u101a\u103a",)"
            R"("128kbps":"https://cdn.example/audio/)" +
            n +
            R"(.mp3","duration":183.5,"is_free":true,)"
            R"("created_at":"2018-05-01T10:00:00Z","updated_at":"2019-02-03T04:05:06Z"})";
    }
    return body + "]}";
}

// The profile (the display language) in a store of its own, removed afterwards.
struct Store : bench_support::ScratchStore {
    // The base is constructed before this body runs, so the language is written to the scratch
    // store.
    Store() : ScratchStore("lorra-bench-replies") {
        engine::Log::SetLevel(engine::LogLevel::Error);
        PlayerProfile::Language("Myanmar");
    }
};

// Both overloads read the same six fields, so the two benchmarks differ only in the document type
// they read from. A field added to one belongs in the other too, or the timings no longer compare.
struct Song : VD_Resource {
    std::string group, lyrics, url;
    int index = 0;
    double duration = 0;
    bool free = false;
    void SetData(const VD_JObject& d) override {
        VD_Resource::SetData(d);
        group = VD_Utility::ParseString(d, "audio_group_id");
        lyrics = VD_Utility::ParseString(d, "lyrics");
        url = VD_Utility::ParseString(d, "128kbps");
        index = VD_Utility::ParseInt(d, "index");
        duration = VD_Utility::ParseDouble(d, "duration");
        free = VD_Utility::ParseBool(d, "is_free");
    }
    void SetData(const VD_Table& d) override {
        VD_Resource::SetData(d);
        group = VD_Utility::ParseString(d, "audio_group_id");
        lyrics = VD_Utility::ParseString(d, "lyrics");
        url = VD_Utility::ParseString(d, "128kbps");
        index = VD_Utility::ParseInt(d, "index");
        duration = VD_Utility::ParseDouble(d, "duration");
        free = VD_Utility::ParseBool(d, "is_free");
    }
};

void BM_CatalogReplyObjectModel(benchmark::State& state) {
    // Declared first so that the store outlives the loop; it and the body are set up outside the
    // timed part.
    Store store;
    const std::string body = CatalogReply();
    for (auto _ : state) {
        int code = 0;
        VD_JObject list = VD_Resource::LoadJDataArray(body, code);
        // Fresh records in each round, so allocating and destroying them counts, as does freeing
        // the parsed document.
        std::vector<Song> songs(list.size());
        for (size_t i = 0; i < list.size(); ++i) songs[i].SetData(list[i]);
        // Keeps the compiler from dropping the filled records as unused.
        benchmark::DoNotOptimize(songs.data());
    }
    state.counters["bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_CatalogReplyObjectModel)->Unit(benchmark::kMillisecond);

void BM_CatalogReplyTables(benchmark::State& state) {
    Store store;
    const std::string body = CatalogReply();
    for (auto _ : state) {
        int code = 0;
        // The same text and loop as in the object-model benchmark, but parsed into a VD_Table, so
        // the difference between the two results is the cost of the document type.
        VD_Table list = VD_Resource::LoadDataArray(body, code);
        std::vector<Song> songs(list.size());
        for (size_t i = 0; i < list.size(); ++i) songs[i].SetData(list[i]);
        benchmark::DoNotOptimize(songs.data());
    }
}
BENCHMARK(BM_CatalogReplyTables)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
