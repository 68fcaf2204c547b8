#pragma once
// What the benchmarks read about their own process.

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench_support {

// A "VmRSS:"-style line of /proc/self/status, in kB; -1 when absent.
inline long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    const std::string k = key;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(k, 0) == 0) return std::atol(line.c_str() + k.size());
    return -1;
}

// Starts the peak resident size ("VmHWM:") again from the current one; false where the system
// does not allow it.
inline bool ResetPeakRss() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

} // namespace bench_support
