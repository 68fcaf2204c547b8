#include "songs/downloads/SongDownload.h"

#include "engine/net/HttpClient.h"
#include "engine/tasks/TaskPool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

std::string SystemError(const std::string& what, const std::string& path, int error) {
    return what + path + ": " + std::strerror(error);
}

std::int64_t FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return st.st_size;
}

std::int64_t ParseNumber(std::string_view text) {
    std::int64_t value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return -1;
    return value;
}

// "bytes a-b/T" or "bytes */T"; T may be "*". Fields that are absent or unreadable read as -1.
struct ContentRange {
    std::int64_t first = -1, last = -1, total = -1;
};

ContentRange ParseContentRange(std::string_view text) {
    ContentRange r;
    if (!text.starts_with("bytes ")) return r;
    text.remove_prefix(6);
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return r;
    r.total = ParseNumber(text.substr(slash + 1));
    std::string_view span = text.substr(0, slash);
    if (const size_t dash = span.find('-'); dash != std::string_view::npos) {
        r.first = ParseNumber(span.substr(0, dash));
        r.last = ParseNumber(span.substr(dash + 1));
    }
    return r;
}

// Flushes the partial file, checks its length against `total` (when known) and renames it onto
// `path`. Returns the failure, or "".
std::string CommitPartial(const std::string& partial, const std::string& path, std::int64_t total,
                          const std::atomic<bool>& cancelled) {
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return SystemError("Cannot write the download to ", path, errno);
    struct stat st {};
    if (::fsync(fd) != 0 || ::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return SystemError("Cannot write the download to ", path, error);
    }
    if (::close(fd) != 0) return SystemError("Cannot write the download to ", path, errno);
    if (total >= 0 && st.st_size != total) {
        // Not the file the server announced: nothing of it is worth going on from.
        ::unlink(partial.c_str());
        return "The download of " + path + " holds " + std::to_string(st.st_size) +
               " bytes instead of the " + std::to_string(total) + " announced";
    }
    // Left whole under its partial name: the next fetch of the song finds it complete.
    if (cancelled) return "Cancelled";
    if (::rename(partial.c_str(), path.c_str()) != 0)
        return SystemError("Cannot put the download in place as ", path, errno);
    // The new name is durable once its folder is flushed too.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace

struct SongDownload::Shared {
    std::atomic<bool> cancelled{false};
    mutable std::mutex mutex;
    bool done = false;
    bool writing = false;
    std::string error;

    void Finish(std::string failure) {
        std::lock_guard lock(mutex);
        writing = false;
        done = true;
        error = std::move(failure);
    }
};

SongDownload::SongDownload(std::string url, std::string path)
    : url_(std::move(url)), path_(std::move(path)), partial_(PartialPath(path_)),
      shared_(std::make_shared<Shared>()) {}

SongDownload::~SongDownload() {
    Cancel();
}

std::string SongDownload::PartialPath(const std::string& path) {
    const std::filesystem::path p(path);
    // A hash keeps it short: the song's own name may already fill the longest allowed name.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : p.filename().string()) h = (h ^ c) * 1099511628211ull;
    char name[40];
    std::snprintf(name, sizeof name, ".song-%016llx.part", static_cast<unsigned long long>(h));
    return (p.parent_path() / name).string();
}

void SongDownload::Start() {
    offset_ = FileSize(partial_);
    Send();
}

void SongDownload::Send() {
    engine::HttpClient* client = engine::HttpClient::Current();
    if (!client) return Fail("No HTTP client");
    engine::HttpRequest request;
    request.url = url_;
    // Lengths and byte ranges are those of the file itself, never of a compressed form.
    request.headers.emplace_back("Accept-Encoding", "identity");
    // The body goes to the partial file as it comes, after the kept part for a 206 reply.
    request.appendTo = partial_;
    if (offset_ > 0)
        request.headers.emplace_back("Range", "bytes=" + std::to_string(offset_) + "-");
    // Callbacks never run inside Send, and the destructor cancels the request: `this` is alive.
    transfer_ =
        client->Send(std::move(request), [this](const engine::HttpResult&) { OnReply(transfer_); });
}

void SongDownload::Cancel() {
    shared_->cancelled = true;
    if (transfer_ && !transfer_->done())
        if (engine::HttpClient* client = engine::HttpClient::Current()) client->Cancel(transfer_);
    transfer_.reset();
}

void SongDownload::Fail(std::string error) {
    shared_->Finish(std::move(error));
}

void SongDownload::OnReply(std::shared_ptr<engine::HttpTransfer> transfer) {
    if (shared_->cancelled) return;
    const engine::HttpResult& result = transfer->result();
    const long status = result.status();
    std::int64_t total = -1;

    auto refetchWhole = [this](std::string why) {
        if (retried_) return Fail(std::move(why));
        retried_ = true;
        ::unlink(partial_.c_str());
        offset_ = 0;
        Send();
    };
    if (status == 206) {
        const ContentRange range = ParseContentRange(result.header("Content-Range"));
        // Not the part asked for: the kept part is dropped and the whole file fetched.
        if (range.first != offset_)
            return refetchWhole("The server sent another part of " + path_ + " than asked");
        total = range.total;
    } else if (status == 416 && offset_ > 0) {
        const ContentRange range = ParseContentRange(result.header("Content-Range"));
        if (range.total != offset_) return refetchWhole(result.error());
        // The kept part is the whole file already (a cancel while it was being put in place).
        total = range.total;
    } else if (status >= 200 && status < 300) {
        // The whole file, also when a range was asked for and not honoured. An empty body never
        // reached the file, so what an earlier try left there goes now.
        if (result.receivedBytes() == 0) {
            const int fd = ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0) return Fail(SystemError("Cannot write the download to ", path_, errno));
            ::close(fd);
        }
        total = result.expectedBytes();
    } else {
        return Fail(result.hasError() ? result.error() : "HTTP/1.1 " + std::to_string(status));
    }
    // A broken reply: what came is kept in the partial file for the next fetch.
    if (result.hasError() && status != 416) return Fail(result.error());

    {
        std::lock_guard lock(shared_->mutex);
        shared_->writing = true;
    }
    // A flush of a large file can take longer than a frame: a worker does it where there is one.
    engine::Tasks::Run([shared = shared_, partial = partial_, path = path_, total] {
        shared->Finish(CommitPartial(partial, path, total, shared->cancelled));
    });
}

bool SongDownload::done() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->done;
}

bool SongDownload::succeeded() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->done && shared_->error.empty();
}

std::string SongDownload::error() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

float SongDownload::progress() const {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->writing || (shared_->done && shared_->error.empty())) return 1;
    }
    if (!transfer_) return 0;
    const engine::HttpResult& r = transfer_->result();
    if (r.expectedBytes() <= 0) return 0;
    const double got = static_cast<double>(offset_ + r.receivedBytes());
    const double all = static_cast<double>(offset_ + r.expectedBytes());
    return static_cast<float>(std::min(1.0, got / all));
}
