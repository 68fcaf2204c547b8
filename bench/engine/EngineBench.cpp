// One headless frame of a busy scene, and event delivery to many listeners.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

struct Spinner : Behaviour {
    float angle = 0;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

// The coroutine lambda captures nothing, so its frame stays valid after the temporary lambda is
// gone. The hour-long wait in an endless loop keeps the sequence suspended, not finished, while
// frames are timed.
struct Waiter : Behaviour {
    void Start() override {
        StartSequence([]() -> Sequence {
            for (;;) co_await Wait(3600);
        }());
    }
};

// 1,000 active objects with a behaviour, 200 running tweens, 100 waiting sequences.
void BM_HeadlessFrame(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    HeadlessRunner runner;
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = GameObject::Create("Item", root);
        o->AddComponent<Spinner>();
        // The index ranges overlap: items 0 to 99 carry a spinner, a tween and a waiter, 100 to
        // 199 a spinner and a tween, the rest only a spinner.
        if (i < 200)
            Tween::Move(o, {100, 200, 0}, 2.0f)
                .SetEase(EaseType::OutQuart)
                .SetLoops(-1, LoopType::PingPong);
        if (i < 100) o->AddComponent<Waiter>();
    }
    // One untimed frame first, so that first-frame work stays out of the measured loop.
    runner.Step();
    for (auto _ : state) runner.Step();
    state.counters["tweens"] = static_cast<double>(runner.loop().tweens().count());
    state.counters["sequences"] = static_cast<double>(runner.world().sequenceCount());
    Log::SetLevel(LogLevel::Debug);
}
BENCHMARK(BM_HeadlessFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_MessengerDeliver(benchmark::State& state) {
    int sum = 0;
    for (int i = 0; i < state.range(0); ++i)
        Messenger::AddListener<int>(MessageName("OnScore"), [&sum](int v) { sum += v; });
    for (auto _ : state) {
        // One iteration is one Invoke, so with Arg(100) the reported time covers 100 listener
        // calls.
        Messenger::Invoke<int>(MessageName("OnScore"), 1);
        benchmark::DoNotOptimize(sum);
    }
    // The listeners hold a reference to the local sum and must go before it does. Left registered,
    // they would also add up over the 10 repetitions.
    Messenger::Cleanup();
}
BENCHMARK(BM_MessengerDeliver)
    ->Arg(100)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
