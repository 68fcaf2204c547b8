#pragma once
// Frame times gathered over a benchmark: the slowest, the mean, and how many took longer than a
// 60 Hz frame (16 ms), reported as counters (under a prefix when one benchmark keeps several).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace bench_support {

struct FrameStats {
    double peak = 0, total = 0;
    long frames = 0, over = 0;
    void Add(double ms) {
        peak = std::max(peak, ms);
        total += ms;
        ++frames;
        if (ms > 16.0) ++over;
    }
    void Report(benchmark::State& state, const std::string& prefix = "") const {
        state.counters[prefix + "peak_frame_ms"] = peak;
        state.counters[prefix + "mean_frame_ms"] = frames ? total / frames : 0;
        state.counters[prefix + "frames_over_16ms"] = static_cast<double>(over);
        state.counters[prefix + "frames"] = static_cast<double>(frames);
    }
};

} // namespace bench_support
