#pragma once
// Asynchronous HTTP over libcurl's multi interface, polled once a frame on the main thread.
// Completion callbacks run on the main thread, during the poll, in the order transfers finish.
// Replies that go to a file move on a network thread of the client, so a download runs at the
// speed of the link whatever the frame rate; what the caller sees of them stays the same.
// Certificates and host names are always verified. Redirects are followed by the client itself
// (see PlanRedirect): never from https to http, and without the request's headers to another
// host. One poll moves in-memory reply bodies for a bounded time, so a large reply cannot hold
// up a frame; bodies go to memory up to a limit, or straight to a file.

#include "engine/net/HttpClientSettings.h"
#include "engine/net/HttpResult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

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

// A request in flight. It lives until its callback has returned; the client keeps it alive.
class HttpTransfer {
public:
    const HttpResult& result() const { return result_; }
    bool done() const { return result_.done(); }

protected:
    // Only the client makes them, with its own state of the transfer beside the result.
    HttpTransfer() = default;
    ~HttpTransfer() = default;

private:
    friend class HttpClient;
    HttpResult result_;
};

class HttpClient {
public:
    using Settings = HttpClientSettings;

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
    size_t inFlight() const;
    const Settings& settings() const;

private:
    // The transfers, the curl handles, the network thread: see HttpClient.cpp.
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The address without its query and fragment, for log lines that must not show values.
std::string WithoutQuery(std::string_view url);

} // namespace engine
