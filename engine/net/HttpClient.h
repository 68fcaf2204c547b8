#pragma once
// Asynchronous HTTP over libcurl's multi interface, polled once a frame on the main thread.
// Completion callbacks run on the main thread, during the poll, in the order transfers finish.
// Certificates and host names are always verified; only http and https are followed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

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
};

class HttpResult {
public:
    bool done() const { return done_; }
    // Empty when the transport succeeded. A status of 400 or more also counts as an error; its
    // body is still readable.
    const std::string& error() const { return error_; }
    bool hasError() const { return !error_.empty(); }
    long status() const { return status_; }
    const std::string& text() const { return body_; }
    std::string_view bytes() const { return body_; }
    const HttpHeaders& headers() const { return headers_; }
    // The last value of a response header, by case-insensitive name; empty when absent.
    std::string header(std::string_view name) const;
    // Bytes received and expected (expected is -1 while unknown).
    std::int64_t receivedBytes() const { return received_; }
    std::int64_t expectedBytes() const { return expected_; }
    // 0..1 of the download; 0 while the length is unknown, 1 once done.
    float downloadProgress() const;

private:
    friend class HttpClient;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::string body_;
    HttpHeaders headers_;
    std::int64_t received_ = 0;
    std::int64_t expected_ = -1;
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
    void* easy_ = nullptr;
    void* headerList_ = nullptr;
    void* mime_ = nullptr;
    std::string errorBuffer_;
};

class HttpClient {
public:
    struct Settings {
        long connectTimeoutMs = 15000;
        // A transfer slower than lowSpeedBytes per second for lowSpeedSeconds is aborted.
        long lowSpeedBytes = 1;
        long lowSpeedSeconds = 60;
        long maxRedirects = 10;
        std::string caBundle; // empty: the system's store (Android ships one with the app)
        std::string userAgent; // empty: the application's name
    };

    HttpClient();
    explicit HttpClient(Settings settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient* Current();

    std::shared_ptr<HttpTransfer> Send(HttpRequest request, HttpCallback callback = {});
    // Moves every transfer on without blocking and calls back those that finished.
    void Poll();
    // Waits up to `timeoutMs` for network activity (tools and tests without a frame loop).
    void Wait(int timeoutMs);
    size_t inFlight() const { return transfers_.size(); }
    const Settings& settings() const { return settings_; }

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    void Finish(HttpTransfer& t, int curlCode);

    Settings settings_;
    HttpClient* previous_ = nullptr;
    void* multi_ = nullptr;
    std::vector<std::shared_ptr<HttpTransfer>> transfers_;
};

// The address without its query and fragment, for log lines that must not show values.
std::string WithoutQuery(std::string_view url);

} // namespace engine
