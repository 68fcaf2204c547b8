// A download killed with its process: nothing is left under the song's name, and the next
// fetch of the song goes on from what had arrived. A download past the file-size limit: the
// process lives and says why the song failed.
#include "engine/net/HttpClient.h"
#include "songs/downloads/SongDownload.h"
#include "tests/songs/Mp3Songs.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(DownloadCrash, AKilledDownloadLeavesNoSongFile) {
    testing_support::TempFolder data{"lorra-download-crash"};
    const std::string song = Mp3Song("crash", 1 << 20);
    std::atomic<size_t> sent{0};
    std::mutex mutex;
    std::vector<std::string> ranges;
    testing_support::InTestServer web;
    // The library answers a Range itself (206 with the part asked for).
    web.server.Get("/song.mp3", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            ranges.push_back(req.get_header_value("Range"));
        }
        res.set_content_provider(song.size(), "audio/mpeg",
                                 [&](size_t offset, size_t length, httplib::DataSink& sink) {
                                     std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                     const size_t n = std::min<size_t>(length, 16 * 1024);
                                     sink.write(song.data() + offset, n);
                                     sent = offset + n;
                                     return true;
                                 });
    });
    web.Start();
    const std::string path = (data / "Song.mp3").string();
    const std::string url = web.Url("/song.mp3");

    std::string child = LORRA_DOWNLOAD_CHILD;
    char* args[] = {child.data(), const_cast<char*>(url.c_str()), const_cast<char*>(path.c_str()),
                    nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, child.c_str(), nullptr, nullptr, args, environ), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sent < song.size() / 4 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(sent.load(), song.size() / 4);
    ASSERT_LT(sent.load(), song.size());
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_FALSE(fs::exists(path));
    for (const auto& e : fs::directory_iterator(data.path()))
        EXPECT_FALSE(e.path().filename().string().ends_with(".mp3")) << e.path();

    // The next fetch asks for the rest only and puts the whole song in place.
    const std::string partial = SongDownload::PartialPath(path);
    ASSERT_TRUE(fs::exists(partial));
    const auto kept = fs::file_size(partial);
    EXPECT_GT(kept, 0u);
    engine::HttpClient client;
    SongDownload again(url, path);
    again.Start();
    while (!again.done()) {
        client.Wait(10);
        client.Poll();
    }
    EXPECT_TRUE(again.succeeded()) << again.error();
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == song);
    std::lock_guard lock(mutex);
    EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=" + std::to_string(kept) + "-"}));
    EXPECT_FALSE(fs::exists(partial));
}

// The limit a shell's "ulimit -f" sets: the write that reaches it fails with EFBIG, as a full disk
// fails, and the song's part goes with it; the process is not ended by the signal.
TEST(DownloadCrash, PastTheFileSizeLimitTheSongFailsAndTheProcessGoesOn) {
    testing_support::TempFolder data{"lorra-download-limit"};
    const std::string song = Mp3Song("limit", 1 << 20);
    testing_support::InTestServer web;
    web.server.Get("/song.mp3", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(song, "audio/mpeg");
    });
    web.Start();
    const std::string path = (data / "Song.mp3").string();
    const std::string url = web.Url("/song.mp3");
    std::string child = LORRA_DOWNLOAD_CHILD;
    char* args[] = {child.data(), const_cast<char*>(url.c_str()), const_cast<char*>(path.c_str()),
                    nullptr};
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Only calls that are safe between fork and exec. The signal's default, whatever this
        // test process does with it: the child itself must ignore it.
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::dup2(out[1], 1);
        ::execv(child.c_str(), args);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string said;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (char buffer[512]; std::chrono::steady_clock::now() < until;) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (std::chrono::steady_clock::now() >= until) ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(said.find("Cannot write the download to " + path + ": File too large"),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(SongDownload::PartialPath(path)));
}

} // namespace
