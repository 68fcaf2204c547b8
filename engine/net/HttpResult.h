#pragma once
// What a request's callback is handed: the reply of one HTTP request (engine/net/HttpClient.h
// sends them). Code that only reads replies includes this header alone.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpClient;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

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

} // namespace engine
