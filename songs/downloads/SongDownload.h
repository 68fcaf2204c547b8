#pragma once
// One song file fetched to its place: the reply body goes to the song's partial file beside it
// as it arrives (a name that never counts as downloaded), which is then flushed, checked and
// renamed onto the song's name, so a song's file is whole or absent. The check: the length, when
// one is known (the reply's announced total, or the catalog's size), must match and the file
// must hold MP3 frames; with no length known the file must read as MP3 frame by frame to its
// end, with no cut frame. An empty or non-MP3 body is never a song. What was verified goes into
// the folder's manifest (SongManifest) before the rename.
// What a broken reply did bring stays in the partial file, and the next fetch asks only for the
// rest (a Range request); a server that sends the whole file instead is taken as it is. A write
// that fails for lack of space (a full disk, the file-size limit) removes the partial file.

#include <atomic>
#include <chrono>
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
    // `path`: where the song's file goes. `catalogSize`: the song's length in bytes as the
    // catalog gives it, -1 when it gives none.
    SongDownload(std::string url, std::string path, std::int64_t catalogSize = -1);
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
    // Whether `name` is one of those partial files' names.
    static bool IsPartialName(const std::string& name);
    // Removes from `folder` the partial files not written to for `age`: a download left that
    // long is not going on (a younger one may be). Returns how many went.
    static size_t RemoveStalePartials(const std::string& folder,
                                      std::chrono::seconds age = std::chrono::hours(24));

private:
    struct Shared; // what a worker writing the file shares with us
    void Send();
    void OnReply(std::shared_ptr<engine::HttpTransfer> transfer);
    void Fail(std::string error);

    std::string url_;
    std::string path_;
    std::string partial_;
    std::int64_t catalogSize_ = -1;
    std::int64_t offset_ = 0;
    bool retried_ = false; // a stale partial file is dropped and the whole file fetched once
    std::shared_ptr<engine::HttpTransfer> transfer_;
    std::shared_ptr<Shared> shared_;
};
