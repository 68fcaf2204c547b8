#pragma once
// One song file fetched to its place: the reply body goes to the song's partial file beside it
// as it arrives (a name that never counts as downloaded), which is then flushed, checked against
// the announced length and renamed onto the song's name, so a song's file is whole or absent.
// What a broken reply did bring stays in the partial file, and the next fetch asks only for the
// rest (a Range request); a server that sends the whole file instead is taken as it is.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace engine {
class HttpTransfer;
class HttpResult;
} // namespace engine

class SongDownload {
public:
    // `path`: where the song's file goes.
    SongDownload(std::string url, std::string path);
    ~SongDownload(); // cancels what is still under way
    SongDownload(const SongDownload&) = delete;
    SongDownload& operator=(const SongDownload&) = delete;

    // Sends the request through the current HTTP client.
    void Start();
    // Drops the request; nothing more lands under the song's name.
    void Cancel();

    bool done() const;
    bool succeeded() const;
    // Why it failed: the request's error text, or the file system's.
    std::string error() const;
    // 0..1 of the whole file, a resumed part included.
    float progress() const;
    // Bytes taken from an earlier partial file (0 for a whole fetch).
    std::int64_t resumedFrom() const { return offset_; }

    // The name of the partial file of `path`: hidden, beside it, and never ending in ".mp3".
    static std::string PartialPath(const std::string& path);

private:
    struct Shared; // what a worker writing the file shares with us
    void Send();
    void OnReply(std::shared_ptr<engine::HttpTransfer> transfer);
    void Fail(std::string error);

    std::string url_;
    std::string path_;
    std::string partial_;
    std::int64_t offset_ = 0;
    bool retried_ = false; // a stale partial file is dropped and the whole file fetched once
    std::shared_ptr<engine::HttpTransfer> transfer_;
    std::shared_ptr<Shared> shared_;
};
