// A download killed with its process: nothing is left under the song's name, and the next
// fetch of the song goes on from what had arrived.
#include "engine/net/HttpClient.h"
#include "songs/downloads/SongDownload.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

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
    const std::string song(1 << 20, 's');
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
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), song);
    std::lock_guard lock(mutex);
    EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=" + std::to_string(kept) + "-"}));
    EXPECT_FALSE(fs::exists(partial));
}

} // namespace
