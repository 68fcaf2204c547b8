/*
 * Sends one HTTP request per call through a libcurl easy handle and gathers status, headers, body
 * and any transfer error in one result. Get and Post only shape their arguments and pass them to
 * Send, where the transfer happens. No connection or cookie is carried from one call to the next,
 * because each call makes and frees its own handle.
 */
#include "tests/devserver/TestClient.h"

#include <curl/curl.h>

#include <algorithm>

namespace devserver_test {
namespace {

// libcurl may deliver a body in several pieces, not null-terminated, so each is appended by
// length. Returning any other count would abort the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Called once per header line. The status line has no colon and is skipped; "Content-Type:
// text/html" is stored as content-type with the value text/html. If a header repeats, the last one
// stays.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
        (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
    }
    return size * count;
}

struct CurlInit {
    CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

} // namespace

// Works on UTF-8 bytes; unsigned char keeps bytes from 0x80 up valid as table indexes. A space
// becomes %20 and "+" becomes %2B, so neither depends on how the server reads a plus.
std::string TestClient::Encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string TestClient::Query(const std::map<std::string, std::string>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += Encode(name) + "=" + Encode(value);
    }
    return out;
}

HttpResult TestClient::Send(const std::string& method, const std::string& pathAndQuery,
                            const std::string& body,
                            const std::map<std::string, std::string>& headers,
                            long timeoutMs) const {
    // A function-local static is initialised once even when threads race here, so the global setup
    // is done before the first handle is made.
    static CurlInit init;
    HttpResult result;
    CURL* curl = curl_easy_init();
    std::string url = base_ + pathAndQuery;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for timeouts, which matters when several threads send at
    // once.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
    // Keep the path exactly as given (the guest path has two slashes).
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so body must outlive the transfer; the explicit size
        // lets it hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    } else if (method != "GET") {
        // Only the method name changes here: body is not sent for methods other than POST.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers)
        list = curl_slist_append(list, (name + ": " + value).c_str());
    if (list) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    CURLcode rc = curl_easy_perform(curl);
    // An HTTP error such as 404 is still a successful transfer; error is set only when the
    // exchange itself failed.
    if (rc != CURLE_OK) result.error = curl_easy_strerror(rc);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return result;
}

HttpResult TestClient::Get(const std::string& pathAndQuery,
                           const std::map<std::string, std::string>& headers,
                           long timeoutMs) const {
    return Send("GET", pathAndQuery, {}, headers, timeoutMs);
}

HttpResult TestClient::Post(const std::string& path, const std::map<std::string, std::string>& form,
                            const std::map<std::string, std::string>& headers,
                            long timeoutMs) const {
    auto all = headers;
    // emplace leaves a Content-Type passed by the caller in place.
    all.emplace("Content-Type", "application/x-www-form-urlencoded");
    return Send("POST", path, Query(form), all, timeoutMs);
}

} // namespace devserver_test
