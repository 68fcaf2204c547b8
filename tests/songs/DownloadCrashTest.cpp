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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Starts the download program as a separate process, kills it part way through a slow response,
// and then fetches the same song again in this process. The server records each Range header and
// how far it has sent, which gives the test both its moment to kill and its proof of resuming. The
// child must be reaped before the files are inspected, so that nothing is still writing to them.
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
    const auto resumeUntil = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!again.done() && std::chrono::steady_clock::now() < resumeUntil) {
        client.Wait(10);
        client.Poll();
    }
    ASSERT_TRUE(again.done()) << "the resumed download did not finish";
    EXPECT_TRUE(again.succeeded()) << again.error();
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == song);
    std::lock_guard lock(mutex);
    EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=" + std::to_string(kept) + "-"}));
    EXPECT_FALSE(fs::exists(partial));
}

// Runs `args` in a child process, its standard output read; `prepare` runs in the child before
// the program starts (only calls that are safe between fork and exec).
struct Ran {
    std::string said;
    int status = 0;
};
Ran RunChild(char* const args[], void (*prepare)()) {
    Ran ran;
    int out[2];
    if (::pipe(out) != 0) return ran;
    const pid_t pid = ::fork();
    if (pid == 0) {
        prepare();
        ::dup2(out[1], 1);
        ::execv(args[0], args);
        ::_exit(127);
    }
    ::close(out[1]);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (char buffer[512]; std::chrono::steady_clock::now() < until;) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        ran.said.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    if (std::chrono::steady_clock::now() >= until) ::kill(pid, SIGKILL);
    ::waitpid(pid, &ran.status, 0);
    return ran;
}

// A server with a song of 1 MiB.
struct SongServer {
    SongServer() {
        web.server.Get("/song.mp3", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(song, "audio/mpeg");
        });
        web.Start();
    }
    std::string song = Mp3Song("full", 1 << 20);
    testing_support::InTestServer web;
};

// The limit a shell's "ulimit -f" sets: the write that reaches it fails with EFBIG, as a full disk
// fails, and the song's part goes with it; the process is not ended by the signal.
TEST(DownloadCrash, PastTheFileSizeLimitTheSongFailsAndTheProcessGoesOn) {
    testing_support::TempFolder data{"lorra-download-limit"};
    SongServer server;
    std::string path = (data / "Song.mp3").string();
    std::string url = server.web.Url("/song.mp3");
    std::string child = LORRA_DOWNLOAD_CHILD;
    char* args[] = {child.data(), url.data(), path.data(), nullptr};
    const Ran ran = RunChild(args, [] {
        // The signal's default, whatever this test process does with it: the child itself must
        // ignore it.
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_FALSE(WIFSIGNALED(ran.status)) << "ended by signal " << WTERMSIG(ran.status);
    ASSERT_TRUE(WIFEXITED(ran.status));
    EXPECT_EQ(WEXITSTATUS(ran.status), 1);
    EXPECT_NE(ran.said.find("Cannot write the download to " + path + ": File too large"),
              std::string::npos)
        << ran.said;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(SongDownload::PartialPath(path)));
}

// A full disk (a 64 KiB file system in a mount namespace of the child's own): the song fails with
// the system's reason and its part is removed, so the next try does not find the disk full.
TEST(DownloadCrash, AFullDiskLeavesNoPartOfTheSong) {
    std::string unshare = "/usr/bin/unshare";
    if (!fs::exists(unshare) || std::system("/usr/bin/unshare --mount true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace to be had (it needs root)";
    testing_support::TempFolder data{"lorra-download-full"};
    SongServer server;
    std::string folder = data.path().string();
    std::string url = server.web.Url("/song.mp3");
    std::string child = LORRA_DOWNLOAD_CHILD;
    // What the folder holds is listed inside the namespace: its file system goes with it.
    std::string mountMark = "--mount", shell = "/bin/sh", c = "-c", name = "sh";
    std::string script = "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 9; "
                         "\"$2\" \"$3\" \"$1/Song.mp3\"; echo \"status=$?\"; "
                         "echo \"left=$(ls -A \"$1\")\"";
    char* args[] = {unshare.data(), mountMark.data(), shell.data(), c.data(),   script.data(),
                    name.data(),    folder.data(),    child.data(), url.data(), nullptr};
    const Ran ran = RunChild(args, [] {});
    ASSERT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << ran.said;
    EXPECT_NE(ran.said.find("Cannot write the download to " + folder +
                            "/Song.mp3: No space left on device"),
              std::string::npos)
        << ran.said;
    EXPECT_NE(ran.said.find("status=1\n"), std::string::npos) << ran.said;
    EXPECT_NE(ran.said.find("left=\n"), std::string::npos) << "nothing left: " << ran.said;
}

} // namespace
