// Profile writes per second: every write is its own durable transaction.

#include "bench/support/ScratchStore.h"
#include "engine/core/Log.h"
#include "profile/BaseProfile.h"
#include "profile/VD_Profile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A store in a fresh temporary folder, removed afterwards.
struct TempStore : bench_support::ScratchStore {
    TempStore() : ScratchStore("lorra-bench-profile") {}
};

void BM_ProfileIntWrite(benchmark::State& state) {
    TempStore store;
    int32_t n = 0;
    for (auto _ : state) BaseProfile::SetIntValue("ShareCount", ++n);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileIntWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProfileRecordWrite(benchmark::State& state) {
    TempStore store;
    // A signed-in user record of a realistic size.
    std::string record(static_cast<size_t>(state.range(0)), 'u');
    // Each write stores a different text: an unchanged value costs no disk write at all.
    uint32_t n = 0;
    for (auto _ : state) {
        ++n;
        for (size_t i = 0; i < 4; ++i) record[i] = static_cast<char>('a' + (n >> (5 * i)) % 26);
        VD_Profile::User(record);
    }
    if (VD_Profile::User() != record) state.SkipWithError("the record was not stored");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProfileRecordWrite)
    ->Arg(1024)
    ->Arg(16 * 1024)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_ProfileIntArrayIndexedWrite(benchmark::State& state) {
    TempStore store;
    BaseProfile::SetIntArrayValue("arr", std::vector<int32_t>(50, 0));
    int i = 0;
    for (auto _ : state) BaseProfile::AddToIntArrayValueWithIndex("arr", (i++) % 50, 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileIntArrayIndexedWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProfileRead(benchmark::State& state) {
    TempStore store;
    VD_Profile::AccessToken(std::string(200, 't'));
    for (auto _ : state) benchmark::DoNotOptimize(VD_Profile::AccessToken());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileRead);

} // namespace

BENCHMARK_MAIN();
