#include "songs/downloads/SongDownload.h"

#include "engine/audio/Mp3Decoder.h"
#include "engine/core/SystemError.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/DurableFile.h"
#include "engine/tasks/TaskPool.h"
#include "songs/downloads/SongManifest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace {

using engine::SystemError;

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

bool LackOfSpace(int error) {
    return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

// Flushes the partial file, checks it (see the header), records it in the folder's manifest and
// renames it onto `path`. `total`: the length the reply announced, -1 when none. `keepCut`: a
// file found cut short stays for the next fetch to go on from. Returns the failure, or "".
std::string CommitPartial(const std::string& partial, const std::string& path, std::int64_t total,
                          std::int64_t catalogSize, bool keepCut, const std::string& url,
                          const std::atomic<bool>& cancelled) {
    engine::DurableFile file =
        engine::DurableFile::Open(partial, engine::DurableFile::Resume::AsItIs, path);
    auto drop = [&](std::string why) {
        file.Abandon();
        return why;
    };
    if (!file.isOpen()) return SystemError("Cannot write the download to ", path, file.error());
    const std::optional<std::int64_t> size = file.Flush() ? file.Size() : std::nullopt;
    if (!size) {
        const int error = file.error();
        file.Keep();
        const std::string why = SystemError("Cannot write the download to ", path, error);
        return LackOfSpace(error) ? drop(why) : why;
    }
    if (!file.Close()) return SystemError("Cannot write the download to ", path, file.error());
    if (*size == 0) return drop("The server sent nothing for " + path);
    if (total >= 0 && catalogSize >= 0 && total != catalogSize)
        return drop("The server announced " + std::to_string(total) + " bytes for " + path +
                    ", the catalog " + std::to_string(catalogSize));
    const std::int64_t length = total >= 0 ? total : catalogSize;
    if (length >= 0) {
        if (*size != length) {
            // Not the file the server announced: nothing of it is worth going on from.
            return drop("The download of " + path + " holds " + std::to_string(*size) +
                        " bytes instead of the " + std::to_string(length) +
                        (total >= 0 ? " announced" : " of the catalog"));
        }
        // Of the length asked for, but perhaps a page of text: it must hold MP3 frames.
        if (!engine::Mp3Decoder::StartsWithFrames(partial))
            return drop("The download of " + path + " is no MP3 file");
    } else {
        // No length to go by: only a file that reads as MP3 to its very end is a song.
        std::string why;
        switch (engine::Mp3Decoder::CheckWhole(partial, true, &why)) {
        case engine::Mp3Decoder::Wholeness::Whole:
            break;
        case engine::Mp3Decoder::Wholeness::Cut: {
            // Most often the start of the song, for the next fetch to go on from.
            std::string failure = "The download of " + path + " is cut short (" + why + ")";
            return keepCut ? failure : drop(failure);
        }
        case engine::Mp3Decoder::Wholeness::NotMp3:
            return drop("The download of " + path + " is no MP3 file (" + why + ")");
        }
    }
    // Left whole under its partial name: the next fetch of the song finds it complete.
    if (cancelled) return "Cancelled";
    // Recorded before the rename: an entry whose file never came is harmless, a song file
    // without its entry would be checked again.
    const std::filesystem::path target(path);
    if (!SongManifest::Record(target.parent_path(), target.filename().string(), {*size, url}))
        return "Cannot record the download of " + path;
    if (!file.PutInPlace())
        return SystemError("Cannot put the download in place as ", path, file.error());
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

SongDownload::SongDownload(std::string url, std::string path, std::int64_t catalogSize)
    : url_(std::move(url)), path_(std::move(path)), partial_(PartialPath(path_)),
      catalogSize_(catalogSize), shared_(std::make_shared<Shared>()) {}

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

bool SongDownload::IsPartialName(const std::string& name) {
    constexpr std::string_view head = ".song-", tail = ".part";
    if (name.size() != head.size() + 16 + tail.size() || !name.starts_with(head) ||
        !name.ends_with(tail))
        return false;
    for (char c : std::string_view(name).substr(head.size(), 16))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

size_t SongDownload::RemoveStalePartials(const std::string& folder, std::chrono::seconds age) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto before = fs::file_time_type::clock::now() - age;
    size_t removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsPartialName(it->path().filename().string())) continue;
        std::error_code e;
        if (!it->is_regular_file(e) || it->last_write_time(e) >= before || e) continue;
        if (fs::remove(it->path(), e)) ++removed;
    }
    return removed;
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
    bool keepCut = true;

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
        // The kept part may be the whole file already (a cancel while it was being put in
        // place), but a reply without a body is no length to trust: the file is checked as one
        // of unknown length, and dropped when it is cut, since this server would only say the
        // same again.
        total = -1;
        keepCut = false;
    } else if (status >= 200 && status < 300) {
        // The whole file, also when a range was asked for and not honoured. An empty body never
        // reached the file, so what an earlier try left there goes now.
        if (result.receivedBytes() == 0) {
            engine::DurableFile emptied =
                engine::DurableFile::Open(partial_, engine::DurableFile::Resume::Empty);
            if (!emptied.isOpen())
                return Fail(SystemError("Cannot write the download to ", path_, emptied.error()));
        }
        total = result.expectedBytes();
    } else {
        return Fail(result.hasError() ? result.error() : "HTTP/1.1 " + std::to_string(status));
    }
    if (result.hasError() && status != 416) {
        // No room for the song: its part would only keep the disk full for the next try.
        if (LackOfSpace(result.fileError())) {
            ::unlink(partial_.c_str());
            return Fail(SystemError("Cannot write the download to ", path_, result.fileError()));
        }
        // Any other broken reply: what came is kept in the partial file for the next fetch.
        return Fail(result.error());
    }

    {
        std::lock_guard lock(shared_->mutex);
        shared_->writing = true;
    }
    // A flush of a large file can take longer than a frame: a worker does it where there is one.
    engine::Tasks::Run([shared = shared_, partial = partial_, path = path_, total, keepCut,
                        size = catalogSize_, url = url_] {
        shared->Finish(CommitPartial(partial, path, total, size, keepCut, url, shared->cancelled));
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
