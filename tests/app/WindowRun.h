#pragma once
// Runs the real desktop program in a virtual display with a script of steps; what it printed
// and its own exit status come back. Tests that use it skip where Xvfb is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace window_run {

struct Result {
    int status = -1;
    std::string out;
};

// `arguments` go to the program as they are (shell words); `environment` before it
// ("NAME=value ..."). The program runs in a display of `screen` ("WxHxDepth").
inline Result RunUnderXvfb(const std::string& arguments, const std::string& script,
                           const std::filesystem::path& dir,
                           const std::string& screen = "800x1400x24",
                           const std::string& environment = "") {
    static const std::string kStatus = "program-exit-status=";
    const std::filesystem::path file = dir / "steps.txt";
    std::ofstream(file) << script;
    // Leak checks are off for the child: the X and GL drivers keep allocations until exit.
    // Side-by-side runs of xvfb-run -a race for the same display number: each test process
    // starts its search at a number of its own. The program's own status is echoed, since
    // xvfb-run's reflects its clean-up too.
    const std::string display = std::to_string(100 + ::getpid() % 800);
    const std::string cmd = environment + " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + display +
                            " -s '-screen 0 " + screen + "' sh -c '\"$0\" \"$@\"; echo " + kStatus +
                            "$?' '" + std::string(LORRA_VENN_BIN) + "' " + arguments +
                            " --script '" + file.string() + "' 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    pclose(p);
    const size_t at = r.out.rfind(kStatus);
    if (at != std::string::npos) r.status = std::atoi(r.out.c_str() + at + kStatus.size());
    return r;
}

// The program on a 720 x 1280 phone screen with no server to answer, its data in `dir`/data,
// ending after `quitAfter` seconds at the latest.
inline std::string OfflinePhone(const std::filesystem::path& dir, int quitAfter = 60) {
    return "--window 720x1280 --quit-after " + std::to_string(quitAfter) +
           " --server http://127.0.0.1:1 --data-dir '" + (dir / "data").string() + "'";
}

// From the main screen, once its buttons are there, into the alphabets screen.
inline constexpr const char* kOpenAlphabets = "wait-for Menu/Screens/MainMenu/Alphabets\n"
                                              "wait 1\n"
                                              "tap Menu/Screens/MainMenu/Alphabets\n";

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") !=
            0)
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window test is skipped";
        dir =
            std::filesystem::temp_directory_path() / ("lorra_window_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

} // namespace window_run
