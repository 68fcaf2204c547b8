#include "engine/net/HttpClient.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StringCompare.h"
#include "engine/core/SystemError.h"
#include "engine/storage/DurableFile.h"
#include "engine/tasks/TaskPool.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine {
namespace {

HttpClient* g_current = nullptr;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owners of libcurl's handles.
struct CurlEasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct CurlUrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiCleanup>;
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeFree>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlCleanup>;
using CurlText = std::unique_ptr<char, CurlFree>;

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

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Origin {
    std::string scheme, host, port;
};

// Scheme, host and port (the scheme's default when not written) of an absolute address.
std::optional<Origin> OriginOf(std::string_view url) {
    CurlUrl u(curl_url());
    if (curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK)
        return std::nullopt;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    const bool read = curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                      curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK;
    CurlText ownScheme(scheme), ownHost(host);
    if (!read) return std::nullopt;
    curl_url_get(u.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
    CurlText ownPort(port);
    return Origin{Lower(scheme), Lower(host), port ? port : ""};
}

// Where the request's headers may go: the same host and port, or the same host moving from
// plain http to https on the default ports.
bool SameHost(const Origin& from, const Origin& to) {
    if (from.host != to.host) return false;
    if (from.port == to.port) return true;
    return from.scheme == "http" && from.port == "80" && to.scheme == "https" && to.port == "443";
}

void DropBody(HttpRequest& r) {
    r.body.reset();
    r.multipart.clear();
    std::erase_if(r.headers, [](const auto& h) {
        return h.first.size() >= 8 &&
               EqualsIgnoreCase(std::string_view(h.first).substr(0, 8), "Content-");
    });
}

// Flushes a finished download to disk and renames it into place; the error text, or empty.
// A download that could not be put in place is removed.
std::string CommitDownload(DurableFile& file, const std::string& target) {
    std::string error;
    switch (file.Commit()) {
    case DurableFile::Outcome::Placed:
        return error;
    case DurableFile::Outcome::NotWritten:
        error = SystemError("Cannot write the download to ", target, file.error());
        break;
    case DurableFile::Outcome::NotPlaced:
        error = SystemError("Cannot put the download in place as ", target, file.error());
        break;
    }
    file.Abandon();
    return error;
}

} // namespace

RedirectPlan PlanRedirect(const HttpRequest& request, long status, std::string_view location) {
    RedirectPlan plan;
    const std::string shown = WithoutQuery(location);
    std::optional<Origin> to = OriginOf(location);
    std::optional<Origin> from = OriginOf(request.url);
    if (!to || !from) {
        plan.refusal = "Refused a redirect to an address that cannot be read: " + shown;
        return plan;
    }
    if (to->scheme != "http" && to->scheme != "https") {
        plan.refusal = "Refused a redirect to a scheme other than http or https: " + shown;
        return plan;
    }
    if (from->scheme == "https" && to->scheme == "http") {
        plan.refusal = "Refused a redirect from https to http: " + shown;
        return plan;
    }
    HttpRequest next = request;
    next.url = std::string(location);
    if (status == 303 && next.method != "HEAD") {
        next.method = "GET";
        DropBody(next);
    } else if ((status == 301 || status == 302) && next.method == "POST") {
        next.method = "GET";
        DropBody(next);
    }
    if (!SameHost(*from, *to)) {
        if (next.body || !next.multipart.empty()) {
            plan.refusal = "Refused to resend the request body to another host: " + shown;
            return plan;
        }
        next.headers.clear(); // signed or secret headers are for the host they were made for
    }
    plan.next = std::move(next);
    return plan;
}

void HttpResult::Restart() {
    error_.clear();
    status_ = 0;
    fileError_ = 0;
    body_.clear();
    headers_.clear();
    received_ = 0;
    expected_ = -1;
}

// What the client keeps: its transfers, its curl handles and its network thread.
struct HttpClient::Impl {
    // The client's own state of a transfer, beside the result its caller reads.
    struct Transfer final : HttpTransfer {
        HttpRequest request_;
        HttpCallback callback_;
        Impl* client_ = nullptr;
        // Set once in Send: a reply to a file moves on the network thread, which then owns every
        // field below until it hands the transfer back through the inbox.
        bool threaded_ = false;
        // Declared before the easy handle, so that they go after it: it uses them.
        CurlList headerList_;
        CurlMime mime_;
        CurlEasy easy_;
        CURLM* multi_ = nullptr; // the multi handle the easy handle is on
        std::string errorBuffer_;
        std::string abortError_; // why the body callback stopped the transfer
        DurableFile file_;       // the temporary file of a download to a file, or the appended one
        bool appendOpened_ = false; // the reply's status has decided about the appended file
        std::string userAgent_;     // read on the main thread, for the network thread's redirects
        long redirects_ = 0;
        unsigned long servedInPoll_ = 0; // the last poll that moved some of its body
        bool paused_ = false;            // its share of a poll is used up
    };

    // Results that complete outside the main thread's multi handle: transfers the network
    // thread finished, requests that failed before they were sent. Each holds its transfer, so
    // that no later transfer at the same address can be taken for it.
    struct Inbox {
        std::mutex mutex;
        // The error text, empty: the result stands as the transfer holds it.
        std::vector<std::pair<std::shared_ptr<Transfer>, std::string>> ready;
        CURLM* multi = nullptr; // woken when a result arrives; none once the client is gone

        void Post(std::shared_ptr<Transfer> t, std::string error) {
            std::lock_guard lock(mutex);
            ready.emplace_back(std::move(t), std::move(error));
            if (multi) curl_multi_wakeup(multi);
        }
    };

    // The network thread: its own multi handle, and what the main thread hands it.
    struct NetThread {
        CurlMulti multi;
        std::mutex mutex;
        std::condition_variable served;
        std::vector<std::shared_ptr<Transfer>> incoming; // set up, not yet on the multi handle
        std::vector<Transfer*> cancels;
        unsigned long cancelsAsked = 0;
        unsigned long cancelsServed = 0;
        bool stopping = false;
        std::vector<std::shared_ptr<Transfer>> running; // the thread's own
        std::thread thread;
    };

    explicit Impl(Settings settings);
    ~Impl();
    std::shared_ptr<HttpTransfer> Send(HttpRequest request, HttpCallback callback);
    void Cancel(const std::shared_ptr<HttpTransfer>& transfer);
    void Poll();
    void Wait(int timeoutMs);

    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    void Setup(Transfer& t);
    void Attach(Transfer& t);
    void Release(Transfer& t);
    void Finish(Transfer& t, int curlCode);
    bool FollowRedirect(Transfer& t);
    bool Settle(Transfer& t, int curlCode);
    void Complete(const std::shared_ptr<Transfer>& t);
    void DropFile(Transfer& t);
    static void ReadProgress(Transfer& t);
    void RunNetThread();
    bool OpenAppended(Transfer& t);
    void DrainInbox();
    bool OverBudget() const;

    Settings settings_;
    HttpClient* previous_ = nullptr;
    CurlMulti multi_;
    std::vector<std::shared_ptr<Transfer>> transfers_;
    std::shared_ptr<Inbox> inbox_;
    std::unique_ptr<NetThread> net_;
    long long pollStartNs_ = 0;
    unsigned long polls_ = 0;
};

HttpResult& HttpResult::operator=(const HttpResult& other) {
    if (this == &other) return *this;
    done_ = other.done_;
    error_ = other.error_;
    status_ = other.status_;
    fileError_ = other.fileError_;
    body_ = other.body_;
    headers_ = other.headers_;
    received_ = other.received_.load(std::memory_order_relaxed);
    expected_ = other.expected_.load(std::memory_order_relaxed);
    return *this;
}

std::string HttpResult::header(std::string_view name) const {
    for (auto it = headers_.rbegin(); it != headers_.rend(); ++it)
        if (engine::EqualsIgnoreCase(it->first, name)) return it->second;
    return {};
}

float HttpResult::downloadProgress() const {
    if (done_) return 1;
    const std::int64_t expected = expectedBytes();
    if (expected <= 0) return 0;
    return std::min(1.0f, static_cast<float>(receivedBytes()) / static_cast<float>(expected));
}

HttpClient::HttpClient() : HttpClient(Settings{}) {}

HttpClient::HttpClient(Settings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
    impl_->previous_ = g_current;
    g_current = this;
}

HttpClient::~HttpClient() {
    HttpClient* previous = impl_->previous_;
    impl_.reset();
    if (g_current == this) g_current = previous;
}

HttpClient* HttpClient::Current() {
    return g_current;
}

std::shared_ptr<HttpTransfer> HttpClient::Send(HttpRequest request, HttpCallback callback) {
    return impl_->Send(std::move(request), std::move(callback));
}

void HttpClient::Cancel(const std::shared_ptr<HttpTransfer>& transfer) {
    impl_->Cancel(transfer);
}

void HttpClient::Poll() {
    impl_->Poll();
}

void HttpClient::Wait(int timeoutMs) {
    impl_->Wait(timeoutMs);
}

size_t HttpClient::inFlight() const {
    return impl_->transfers_.size();
}

const HttpClient::Settings& HttpClient::settings() const {
    return impl_->settings_;
}

HttpClient::Impl::Impl(Settings settings)
    : settings_(std::move(settings)), inbox_(std::make_shared<Inbox>()) {
    GlobalInit();
    multi_.reset(curl_multi_init());
    inbox_->multi = multi_.get();
    net_ = std::make_unique<NetThread>();
    net_->multi.reset(curl_multi_init());
    net_->thread = std::thread([this] { RunNetThread(); });
}

HttpClient::Impl::~Impl() {
    // The network thread drops what it still moves (as a cancel does) before it ends.
    {
        std::lock_guard lock(net_->mutex);
        net_->stopping = true;
    }
    curl_multi_wakeup(net_->multi.get());
    net_->thread.join();
    net_->multi.reset();
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->multi = nullptr;
        inbox_->ready.clear(); // their callbacks' captures go here, on the main thread
    }
    // Requests still in flight end without calling back, as when their owner goes away; their
    // partial downloads go with them. A download being committed is whole and still lands.
    for (auto& t : transfers_) {
        if (t->threaded_) continue;
        Release(*t);
        DropFile(*t);
    }
    transfers_.clear();
    multi_.reset();
}

std::shared_ptr<HttpTransfer> HttpClient::Impl::Send(HttpRequest request, HttpCallback callback) {
    auto t = std::make_shared<Transfer>();
    t->request_ = std::move(request);
    t->callback_ = std::move(callback);
    t->client_ = this;
    transfers_.push_back(t);
    if (const std::string& target = t->request_.downloadTo; !target.empty()) {
        t->file_ = DurableFile::Create(target, ".", ".part");
        if (!t->file_.isOpen()) {
            const std::filesystem::path folder = std::filesystem::path(target).parent_path();
            // Reported at the next poll: callbacks never run inside Send.
            inbox_->Post(t, SystemError("Cannot create the download file in ",
                                        folder.empty() ? "." : folder.string(), t->file_.error()));
            return t;
        }
    }
    t->userAgent_ =
        settings_.userAgent.empty() ? Application::identity().name : settings_.userAgent;
    // A body to a file moves on the network thread: it never waits for a frame.
    t->threaded_ = !t->request_.downloadTo.empty() || !t->request_.appendTo.empty();
    Setup(*t);
    if (!t->threaded_) {
        Attach(*t);
        return t;
    }
    {
        std::lock_guard lock(net_->mutex);
        net_->incoming.push_back(t);
    }
    curl_multi_wakeup(net_->multi.get());
    return t;
}

void HttpClient::Impl::Cancel(const std::shared_ptr<HttpTransfer>& transfer) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const auto& p) { return p.get() == transfer.get(); });
    if (it == transfers_.end()) return;
    Transfer& t = **it;
    t.callback_ = nullptr;
    if (t.threaded_) {
        // The thread lets go of it between two steps; one it is putting in place lands whole
        // first, and the inbox no longer finds it to call back.
        std::unique_lock lock(net_->mutex);
        const unsigned long ticket = ++net_->cancelsAsked;
        net_->cancels.push_back(&t);
        curl_multi_wakeup(net_->multi.get());
        net_->served.wait(lock, [&] { return net_->cancelsServed >= ticket; });
    } else {
        Release(t);
        DropFile(t);
    }
    transfers_.erase(it);
}

// A temporary download file goes; an appended one stays as it stands.
void HttpClient::Impl::DropFile(Transfer& t) {
    t.file_.Drop();
}

// Opens the appended file once the reply's status is known: only a 2xx body goes there.
bool HttpClient::Impl::OpenAppended(Transfer& t) {
    t.appendOpened_ = true;
    long status = 0;
    curl_easy_getinfo(t.easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) return true;
    const std::string& target = t.request_.appendTo;
    t.file_ = DurableFile::Open(target, status == 206 ? DurableFile::Resume::AtEnd
                                                      : DurableFile::Resume::Empty);
    if (t.file_.isOpen()) return true;
    t.abortError_ = SystemError("Cannot write the download to ", target, t.file_.error());
    return false;
}

// Every transfer's easy handle is set up here, on whichever thread moves it.
void HttpClient::Impl::Setup(Transfer& transfer) {
    Transfer* t = &transfer;
    t->errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
    t->easy_.reset(curl_easy_init());
    CURL* easy = t->easy_.get();
    const HttpRequest& r = t->request_;

    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer_.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t->result_.headers_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed here, one request at a time (FollowRedirect): libcurl would send
    // the custom headers, signed ones included, to whatever host a redirect names.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caBundle.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caBundle.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings_.lowSpeedBytes);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings_.lowSpeedSeconds);
    // A body to a file is taken as the server holds it: its length and byte ranges are those of
    // the file, never of a compressed form (and songs do not compress).
    const bool toFile = !r.downloadTo.empty() || !r.appendTo.empty();
    if (!toFile) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Large receive buffers: song downloads run at the speed of the link, not of the callbacks.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, t->userAgent_.c_str());

    curl_slist* list = nullptr;
    bool encodingAsked = false;
    for (const auto& [name, value] : r.headers) {
        list = curl_slist_append(list, (name + ": " + value).c_str());
        encodingAsked = encodingAsked || EqualsIgnoreCase(name, "Accept-Encoding");
    }
    if (toFile && !encodingAsked) list = curl_slist_append(list, "Accept-Encoding: identity");
    // No "Expect: 100-continue" round trip for larger bodies.
    list = curl_slist_append(list, "Expect:");
    t->headerList_.reset(list);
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
        t->mime_.reset(mime);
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
}

// On the thread that moves the transfer.
void HttpClient::Impl::Attach(Transfer& t) {
    t.multi_ = t.threaded_ ? net_->multi.get() : multi_.get();
    curl_multi_add_handle(t.multi_, t.easy_.get());
}

void HttpClient::Impl::Release(Transfer& t) {
    if (t.easy_ && t.multi_) curl_multi_remove_handle(t.multi_, t.easy_.get());
    t.multi_ = nullptr;
    // The easy handle first: it uses the lists.
    t.easy_.reset();
    t.headerList_.reset();
    t.mime_.reset();
    if (!t.threaded_) t.paused_ = false;
}

bool HttpClient::Impl::OverBudget() const {
    return NowNs() - pollStartNs_ > static_cast<long long>(settings_.pollBudgetMicros) * 1000;
}

size_t HttpClient::Impl::OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    Impl& client = *t->client_;
    const size_t n = size * count;
    // Every transfer moves at least one piece a poll; past the budget the others wait. libcurl
    // keeps a refused piece and hands it over again once the transfer is resumed.
    // A body to a file has no share to keep to: it is on the network thread.
    if (!t->threaded_) {
        if (t->servedInPoll_ == client.polls_ && client.OverBudget()) {
            t->paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        t->servedInPoll_ = client.polls_;
    }
    if (!t->appendOpened_ && !t->request_.appendTo.empty() && t->request_.downloadTo.empty() &&
        !client.OpenAppended(*t))
        return 0;
    if (t->file_.isOpen()) {
        if (!t->file_.Append(std::string_view(data, n))) {
            const int error = t->file_.error();
            t->result_.fileError_ = error;
            t->abortError_ = SystemError("Cannot write the download to ",
                                         t->request_.downloadTo.empty() ? t->request_.appendTo
                                                                        : t->request_.downloadTo,
                                         error);
            return 0;
        }
        return n;
    }
    std::string& body = t->result_.body_;
    const std::int64_t limit = client.settings_.maxReplyBytes;
    curl_off_t length = -1;
    if (body.empty())
        curl_easy_getinfo(t->easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > limit || static_cast<std::int64_t>(body.size() + n) > limit) {
        t->abortError_ = "The reply is larger than the " + std::to_string(limit) +
                         " bytes that may be held in memory";
        return 0;
    }
    // One allocation for a body of announced length, instead of a copy at every doubling; the
    // limit bounds what an announced length can make us reserve.
    if (length > 0) body.reserve(static_cast<size_t>(length));
    body.append(data, n);
    return n;
}

void HttpClient::Impl::Finish(Transfer& t, int curlCode) {
    CURL* easy = t.easy_.get();
    HttpResult& res = t.result_;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &res.status_);
    curl_off_t got = 0, length = -1;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &got);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    res.received_ = got;
    res.expected_ = length;
    if (!t.abortError_.empty()) {
        res.error_ = t.abortError_;
    } else if (curlCode != CURLE_OK) {
        const char* detail = t.errorBuffer_.c_str();
        res.error_ = *detail ? detail : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else if (res.status_ >= 400) {
        res.error_ = "HTTP/1.1 " + std::to_string(res.status_);
    }
}

bool HttpClient::Impl::FollowRedirect(Transfer& t) {
    HttpResult& res = t.result_;
    const long s = res.status_;
    if (!t.request_.followRedirects) return false;
    if (!res.error_.empty() || (s != 301 && s != 302 && s != 303 && s != 307 && s != 308))
        return false;
    char* location = nullptr;
    curl_easy_getinfo(t.easy_.get(), CURLINFO_REDIRECT_URL, &location);
    if (!location) return false; // without a Location the redirect reply is the answer
    if (t.redirects_ >= settings_.maxRedirects) {
        res.error_ =
            "Too many redirects (more than " + std::to_string(settings_.maxRedirects) + ")";
        return false;
    }
    RedirectPlan plan = PlanRedirect(t.request_, s, location);
    if (!plan.next) {
        res.error_ = plan.refusal;
        return false;
    }
    ++t.redirects_;
    Release(t);
    t.request_ = std::move(*plan.next);
    t.result_.Restart();
    t.abortError_.clear();
    t.appendOpened_ = false;
    if (t.file_.isOpen() && !t.file_.Rewind()) {
        res.error_ =
            SystemError("Cannot write the download to ", t.request_.downloadTo, t.file_.error());
        return false;
    }
    Setup(t);
    Attach(t);
    return true;
}

// After libcurl is done with the transfer: true once it has its result (a download to a file
// put in place, or removed when it failed); false when it went on to a redirect's target.
bool HttpClient::Impl::Settle(Transfer& t, int curlCode) {
    Finish(t, curlCode);
    if (FollowRedirect(t)) return false;
    Release(t);
    if (!t.file_.isOpen()) return true;
    HttpResult& res = t.result_;
    if (t.request_.downloadTo.empty()) {
        // An appended file is the caller's to flush and put in place.
        t.file_.Keep();
    } else if (res.error_.empty() && res.status_ >= 200 && res.status_ < 300) {
        // Only ever on the network thread, where a long flush holds up no frame.
        res.error_ = CommitDownload(t.file_, t.request_.downloadTo);
    } else {
        if (res.error_.empty()) res.error_ = "HTTP/1.1 " + std::to_string(res.status_);
        t.file_.Abandon();
    }
    return true;
}

void HttpClient::Impl::Complete(const std::shared_ptr<Transfer>& t) {
    auto it = std::find(transfers_.begin(), transfers_.end(), t);
    if (it != transfers_.end()) transfers_.erase(it);
    t->result_.done_ = true;
    if (t->callback_) {
        auto cb = std::move(t->callback_);
        cb(t->result_);
    }
    // Giving back a large body takes longer than a frame (45 ms for 200 MB): unless the caller
    // kept the transfer, a worker frees it.
    std::string& body = t->result_.body_;
    if (t.use_count() == 1 && body.capacity() >= (1u << 20))
        if (TaskPool* pool = TaskPool::Current())
            pool->Submit([dropped = std::make_shared<std::string>(std::move(body))] {});
}

void HttpClient::Impl::DrainInbox() {
    std::vector<std::pair<std::shared_ptr<Transfer>, std::string>> ready;
    {
        std::lock_guard lock(inbox_->mutex);
        ready.swap(inbox_->ready);
    }
    for (auto& [t, error] : ready) {
        // A cancelled one is no longer there to call back.
        if (std::find(transfers_.begin(), transfers_.end(), t) == transfers_.end()) continue;
        if (!error.empty()) t->result_.error_ = std::move(error);
        Complete(t);
    }
}

void HttpClient::Impl::Poll() {
    ++polls_;
    pollStartNs_ = NowNs();
    // Those that used up the last poll's share go on (and are handed what they held back).
    for (size_t i = 0; i < transfers_.size(); ++i) {
        Transfer& t = *transfers_[i];
        if (!t.threaded_ && t.paused_ && t.easy_) {
            t.paused_ = false;
            curl_easy_pause(t.easy_.get(), CURLPAUSE_CONT);
        }
    }
    int running = 0;
    curl_multi_perform(multi_.get(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const int code = msg->data.result;
        Transfer* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& p) { return p.get() == raw; });
        if (it == transfers_.end()) continue;
        std::shared_ptr<Transfer> t = *it;
        if (Settle(*t, code)) Complete(t);
    }
    DrainInbox();
    // Progress of the ones still running; the network thread keeps its own up to date.
    for (auto& t : transfers_)
        if (!t->threaded_) ReadProgress(*t);
}

void HttpClient::Impl::ReadProgress(Transfer& t) {
    if (!t.easy_) return;
    curl_off_t got = 0, length = -1;
    curl_easy_getinfo(t.easy_.get(), CURLINFO_SIZE_DOWNLOAD_T, &got);
    curl_easy_getinfo(t.easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.result_.received_.store(got, std::memory_order_relaxed);
    t.result_.expected_.store(length, std::memory_order_relaxed);
}

void HttpClient::Impl::RunNetThread() {
    NetThread& net = *net_;
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> incoming;
        std::vector<Transfer*> cancels;
        unsigned long ticket = 0;
        bool stopping = false;
        {
            std::lock_guard lock(net.mutex);
            incoming.swap(net.incoming);
            cancels.swap(net.cancels);
            ticket = net.cancelsAsked;
            stopping = net.stopping;
        }
        for (auto& t : incoming) {
            Attach(*t);
            net.running.push_back(std::move(t));
        }
        for (Transfer* raw : cancels) {
            auto it = std::find_if(net.running.begin(), net.running.end(),
                                   [raw](const auto& p) { return p.get() == raw; });
            if (it == net.running.end()) continue; // finished: its result waits in the inbox
            Release(**it);
            DropFile(**it);
            net.running.erase(it);
        }
        if (!cancels.empty()) {
            {
                std::lock_guard lock(net.mutex);
                net.cancelsServed = ticket;
            }
            net.served.notify_all();
        }
        if (stopping) break;
        int running = 0;
        curl_multi_perform(net.multi.get(), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(net.multi.get(), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            const int code = msg->data.result;
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            auto it = std::find_if(net.running.begin(), net.running.end(),
                                   [raw](const auto& p) { return p.get() == raw; });
            if (it == net.running.end() || !Settle(**it, code)) continue;
            std::shared_ptr<Transfer> t = std::move(*it);
            net.running.erase(it);
            inbox_->Post(std::move(t), {});
        }
        for (auto& t : net.running) ReadProgress(*t);
        int fds = 0;
        curl_multi_poll(net.multi.get(), nullptr, 0, 1000, &fds);
    }
    for (auto& t : net.running) {
        Release(*t);
        DropFile(*t);
    }
    net.running.clear();
}

void HttpClient::Impl::Wait(int timeoutMs) {
    for (const auto& t : transfers_)
        if (!t->threaded_ && t->paused_) return;
    {
        std::lock_guard lock(inbox_->mutex);
        if (!inbox_->ready.empty()) return;
    }
    int fds = 0;
    curl_multi_poll(multi_.get(), nullptr, 0, timeoutMs, &fds);
}

std::string WithoutQuery(std::string_view url) {
    size_t cut = url.find_first_of("?#");
    return std::string(url.substr(0, cut));
}

} // namespace engine
