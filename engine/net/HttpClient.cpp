#include "engine/core/Application.h"
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/StringCompare.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine {
namespace {

HttpClient* g_current = nullptr;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct HeaderSink {
    HttpHeaders* headers;
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* headers = static_cast<HttpHeaders*>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        headers->clear(); // a redirect or "100 Continue" starts a new set
        return size * count;
    }
    size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        headers->emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

} // namespace

std::string HttpResult::header(std::string_view name) const {
    for (auto it = headers_.rbegin(); it != headers_.rend(); ++it)
        if (engine::EqualsIgnoreCase(it->first, name)) return it->second;
    return {};
}

float HttpResult::downloadProgress() const {
    if (done_) return 1;
    if (expected_ <= 0) return 0;
    return std::min(1.0f, static_cast<float>(received_) / static_cast<float>(expected_));
}

HttpClient::HttpClient() : HttpClient(Settings{}) {}

HttpClient::HttpClient(Settings settings) : settings_(std::move(settings)), previous_(g_current) {
    GlobalInit();
    multi_ = curl_multi_init();
    g_current = this;
}

HttpClient::~HttpClient() {
    // Requests still in flight end without calling back, as when their owner goes away.
    for (auto& t : transfers_) {
        curl_multi_remove_handle(multi_, t->easy_);
        curl_easy_cleanup(t->easy_);
        curl_slist_free_all(static_cast<curl_slist*>(t->headerList_));
        curl_mime_free(static_cast<curl_mime*>(t->mime_));
    }
    transfers_.clear();
    curl_multi_cleanup(multi_);
    if (g_current == this) g_current = previous_;
}

HttpClient* HttpClient::Current() {
    return g_current;
}

std::shared_ptr<HttpTransfer> HttpClient::Send(HttpRequest request, HttpCallback callback) {
    auto t = std::make_shared<HttpTransfer>();
    t->request_ = std::move(request);
    t->callback_ = std::move(callback);
    t->errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
    CURL* easy = curl_easy_init();
    t->easy_ = easy;
    const HttpRequest& r = t->request_;

    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer_.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t->result_.headers_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caBundle.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caBundle.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings_.lowSpeedBytes);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings_.lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Large receive buffers: song downloads run at the speed of the link, not of the callbacks.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
    const std::string& agent =
        settings_.userAgent.empty() ? Application::identity().name : settings_.userAgent;
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());

    curl_slist* list = nullptr;
    for (const auto& [name, value] : r.headers)
        list = curl_slist_append(list, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    list = curl_slist_append(list, "Expect:");
    t->headerList_ = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    if (!r.multipart.empty()) {
        curl_mime* mime = curl_mime_init(easy);
        for (const auto& f : r.multipart) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, f.name.c_str());
            curl_mime_data(part, f.data.data(), f.data.size());
            if (!f.fileName.empty()) curl_mime_filename(part, f.fileName.c_str());
            if (!f.contentType.empty()) curl_mime_type(part, f.contentType.c_str());
        }
        t->mime_ = mime;
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    } else if (r.body) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(r.body->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body->data());
    }
    if (r.method == "GET") {
        if (!r.body && r.multipart.empty()) curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "POST") {
        if (!r.body && r.multipart.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        }
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }

    curl_multi_add_handle(multi_, easy);
    transfers_.push_back(t);
    return t;
}

size_t HttpClient::OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    std::string& body = t->result_.body_;
    if (body.empty()) {
        // One allocation for a body of announced length, instead of a copy at every doubling;
        // an announced length is only a hint, so a large one is not trusted up front.
        constexpr curl_off_t kMaxReserve = 64 << 20;
        curl_off_t length = -1;
        curl_easy_getinfo(t->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && length <= kMaxReserve) body.reserve(static_cast<size_t>(length));
    }
    body.append(data, size * count);
    return size * count;
}

void HttpClient::Finish(HttpTransfer& t, int curlCode) {
    CURL* easy = t.easy_;
    HttpResult& res = t.result_;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &res.status_);
    curl_off_t got = 0, length = -1;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &got);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    res.received_ = got;
    res.expected_ = length;
    if (curlCode != CURLE_OK) {
        const char* detail = t.errorBuffer_.c_str();
        res.error_ = *detail ? detail : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else if (res.status_ >= 400) {
        res.error_ = "HTTP/1.1 " + std::to_string(res.status_);
    }
    res.done_ = true;
}

void HttpClient::Poll() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const int code = msg->data.result;
        HttpTransfer* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& p) { return p.get() == raw; });
        if (it == transfers_.end()) continue;
        std::shared_ptr<HttpTransfer> t = *it;
        transfers_.erase(it);
        Finish(*t, code);
        curl_multi_remove_handle(multi_, easy);
        if (t->callback_) {
            auto cb = std::move(t->callback_);
            cb(t->result_);
        }
        curl_easy_cleanup(easy);
        t->easy_ = nullptr;
        curl_slist_free_all(static_cast<curl_slist*>(t->headerList_));
        t->headerList_ = nullptr;
        curl_mime_free(static_cast<curl_mime*>(t->mime_));
        t->mime_ = nullptr;
    }
    // Progress of the ones still running.
    for (auto& t : transfers_) {
        curl_off_t got = 0, length = -1;
        curl_easy_getinfo(t->easy_, CURLINFO_SIZE_DOWNLOAD_T, &got);
        curl_easy_getinfo(t->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        t->result_.received_ = got;
        t->result_.expected_ = length;
    }
}

void HttpClient::Wait(int timeoutMs) {
    int fds = 0;
    curl_multi_poll(multi_, nullptr, 0, timeoutMs, &fds);
}

std::string WithoutQuery(std::string_view url) {
    size_t cut = url.find_first_of("?#");
    return std::string(url.substr(0, cut));
}

} // namespace engine
