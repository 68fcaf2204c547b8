#pragma once
// Asynchronous HTTP over libcurl's multi interface, polled once a frame on the main thread.
// Completion callbacks run on the main thread, during the poll, in the order transfers finish.
// Replies that go to a file move on a network thread of the client, so a download runs at the
// speed of the link whatever the frame rate; what the caller sees of them stays the same.
// Certificates and host names are always verified. Redirects are followed by the client itself
// (see PlanRedirect): never from https to http, and without the request's headers to another
// host. One poll moves in-memory reply bodies for a bounded time, so a large reply cannot hold
// up a frame; bodies go to memory up to a limit, or straight to a file.

#include "engine/storage/DurableFile.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpClient;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct MultipartField {
    std::string name;
    std::string data;
    std::string fileName;    // set for a file field
    std::string contentType; // set for a file field
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::optional<std::string> body;       // sent as is (form text, JSON)
    std::vector<MultipartField> multipart; // when not empty: a multipart/form-data body
    // When set, the reply body goes to this file instead of memory. It is written to a
    // temporary file in the same folder and renamed onto this name only once the whole body of
    // a 2xx reply has arrived and is on disk: a failed download leaves no file under this name
    // and an older one there untouched. Any other status is an error. text() stays empty.
    std::string downloadTo;
    // When false, a redirect reply is handed back as it is (status and Location header), for a
    // caller that follows redirects itself.
    bool followRedirects = true;
    // When set (and downloadTo is not), the body of a 2xx reply goes to this file as it arrives:
    // after what the file holds for a 206 reply (the caller asked for the rest with a Range
    // header), in place of it for any other 2xx. The file is kept as it stands when the
    // transfer fails or is cancelled, so a later request can go on from it; flushing it and
    // putting it in place is the caller's. Another status leaves the file untouched and its
    // body is read into memory. text() stays empty.
    // A body to a file (downloadTo or appendTo) is asked for with "Accept-Encoding: identity"
    // unless the request names an encoding itself: its lengths are those of the file.
    std::string appendTo;
};

// What a redirect reply turns a request into: the request to send next, or why it is refused.
struct RedirectPlan {
    std::optional<HttpRequest> next;
    std::string refusal;
};

// `location` is the absolute address the reply points at. Refused: a scheme other than http or
// https, https to http, and a body resent to another host (307, 308). 303, and 301 or 302
// after a POST, become a GET without the body and its Content- headers. None of the request's
// headers go to another host; the same host is the same host name and port, or the same host
// name moving from http to https on the default ports.
RedirectPlan PlanRedirect(const HttpRequest& request, long status, std::string_view location);

class HttpResult {
public:
    HttpResult() = default;
    HttpResult(const HttpResult& other) { *this = other; }
    HttpResult& operator=(const HttpResult& other);
    bool done() const { return done_; }
    // Empty when the transport succeeded. A status of 400 or more also counts as an error; its
    // body is still readable.
    const std::string& error() const { return error_; }
    bool hasError() const { return !error_.empty(); }
    // The system's error number when writing the body to its file failed (ENOSPC, EFBIG, ...),
    // otherwise 0.
    int fileError() const { return fileError_; }
    long status() const { return status_; }
    const std::string& text() const { return body_; }
    std::string_view bytes() const { return body_; }
    const HttpHeaders& headers() const { return headers_; }
    // The last value of a response header, by case-insensitive name; empty when absent.
    std::string header(std::string_view name) const;
    // Bytes received and expected (expected is -1 while unknown).
    // Safe to read on the main thread while the network thread moves the transfer.
    std::int64_t receivedBytes() const { return received_.load(std::memory_order_relaxed); }
    std::int64_t expectedBytes() const { return expected_.load(std::memory_order_relaxed); }
    // 0..1 of the download; 0 while the length is unknown, 1 once done.
    float downloadProgress() const;

private:
    friend class HttpClient;
    void Restart(); // a new reply starts (after a redirect)
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    int fileError_ = 0;
    std::string body_;
    HttpHeaders headers_;
    std::atomic<std::int64_t> received_ = 0;
    std::atomic<std::int64_t> expected_ = -1;
};

using HttpCallback = std::function<void(const HttpResult&)>;

// A request in flight. It lives until its callback has returned; the client keeps it alive.
class HttpTransfer {
public:
    const HttpResult& result() const { return result_; }
    bool done() const { return result_.done(); }

private:
    friend class HttpClient;
    HttpRequest request_;
    HttpResult result_;
    HttpCallback callback_;
    HttpClient* client_ = nullptr;
    // Set once in Send: a reply to a file moves on the network thread, which then owns every
    // field below until it hands the transfer back through the inbox.
    bool threaded_ = false;
    void* easy_ = nullptr;
    void* multi_ = nullptr; // the multi handle the easy handle is on
    void* headerList_ = nullptr;
    void* mime_ = nullptr;
    std::string errorBuffer_;
    std::string abortError_;    // why the body callback stopped the transfer
    DurableFile file_;          // the temporary file of a download to a file, or the appended one
    bool appendOpened_ = false; // the reply's status has decided about the appended file
    std::string userAgent_;     // read on the main thread, for the network thread's redirects
    long redirects_ = 0;
    unsigned long servedInPoll_ = 0; // the last poll that moved some of its body
    bool paused_ = false;            // its share of a poll is used up
};

class HttpClient {
public:
    struct Settings {
        long connectTimeoutMs = 15000;
        // A transfer slower than lowSpeedBytes per second for lowSpeedSeconds is aborted.
        long lowSpeedBytes = 1;
        long lowSpeedSeconds = 60;
        long maxRedirects = 10;
        std::string caBundle;  // empty: the system's store (Android ships one with the app)
        std::string userAgent; // empty: the application's name
        // How long one poll keeps moving reply bodies. Past it, each transfer that has had a
        // piece waits for the next poll, so a 60 frames a second loop keeps its frames.
        long pollBudgetMicros = 3000;
        // The largest reply body held in memory; a larger one fails with an error saying so.
        std::int64_t maxReplyBytes = std::int64_t{64} << 20;
    };

    HttpClient();
    explicit HttpClient(Settings settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient* Current();

    std::shared_ptr<HttpTransfer> Send(HttpRequest request, HttpCallback callback = {});
    // Drops a request in flight: its callback never runs and a partial download to a file is
    // removed. A download already being put in place still lands. Nothing for a finished one.
    // For a download to a file it waits for the network thread to let go of it.
    void Cancel(const std::shared_ptr<HttpTransfer>& transfer);
    // Moves every transfer on, for about the poll budget, and calls back those that finished.
    void Poll();
    // Waits up to `timeoutMs` for network activity (tools and tests without a frame loop);
    // returns at once while a transfer waits for its next share or a result is ready.
    void Wait(int timeoutMs);
    size_t inFlight() const { return transfers_.size(); }
    const Settings& settings() const { return settings_; }

private:
    struct Inbox;
    struct NetThread;
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    void Setup(HttpTransfer& t);
    void Attach(HttpTransfer& t);
    void Release(HttpTransfer& t);
    void Finish(HttpTransfer& t, int curlCode);
    bool FollowRedirect(HttpTransfer& t);
    bool Settle(HttpTransfer& t, int curlCode);
    void Complete(const std::shared_ptr<HttpTransfer>& t);
    void DropFile(HttpTransfer& t);
    static void ReadProgress(HttpTransfer& t);
    void RunNetThread();
    bool OpenAppended(HttpTransfer& t);
    void DrainInbox();
    bool OverBudget() const;

    Settings settings_;
    HttpClient* previous_ = nullptr;
    void* multi_ = nullptr;
    std::vector<std::shared_ptr<HttpTransfer>> transfers_;
    std::shared_ptr<Inbox> inbox_;
    std::unique_ptr<NetThread> net_;
    long long pollStartNs_ = 0;
    unsigned long polls_ = 0;
};

// The address without its query and fragment, for log lines that must not show values.
std::string WithoutQuery(std::string_view url);

} // namespace engine
