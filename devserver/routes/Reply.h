#pragma once
// The reply conventions every route follows: the envelope {"code", "message"} on HTTP 200, HTML
// pages for the web views, and the readers of request fields that refuse with a 400.

#include "devserver/store/StoreContext.h"

#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace devserver {

// What a handler answers: an envelope (HTTP 200) unless it says otherwise.
struct Reply {
    int http = 200;
    std::string body;
    std::string contentType = "application/json";
    int code = 200;        // the envelope code, for the request log
    bool streamed = false; // the body is sent by a content provider already set
    // A cached reply's body and its gzip form, shared with the cache rather than copied.
    std::shared_ptr<const std::string> kept;
    std::shared_ptr<const std::string> gzipped;

    const std::string& Body() const { return kept ? *kept : body; }
};

// One request on its way through a route: the request, its reply, the method after any
// override, the address the client used, and the signed-in user once a guard has found one.
struct Call {
    const httplib::Request& req;
    httplib::Response& res;
    std::string method;
    std::string base;
    std::string userId;
    std::string token;

    bool Has(const char* name) const;
    std::string Param(const char* name) const;
};

std::string Dump(const Json& value);
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
std::string HtmlEscape(const std::string& text);

// `body` as the reply, with the stored documents' address mark turned into `base`.
Reply Raw(int code, const Json& body, const std::string& base);
Reply Ok(const Call& call, const Json& message);
Reply Fail(int code, const std::string& message);
// An envelope refusal with the same HTTP status (unknown paths, wrong methods, media files).
Reply FailHttp(int status, const std::string& message);
// An HTML page with the same HTTP status and envelope code.
Reply Page(int code, const std::string& title, const std::string& bodyHtml);

// A field that must be present and not empty.
std::string Need(const Call& call, const char* name);
int64_t ParseInteger(const std::string& text, const char* name, int64_t low, int64_t high);
int64_t NeedInteger(const Call& call, const char* name, int64_t low, int64_t high);

// The "page_index" and "count_per_page" fields of a list request.
struct PageRequest {
    int64_t index = 0;
    int64_t size = 0;
};
PageRequest NeedPage(const Call& call);
// The items of that page, in order.
Json PageOf(const Json& items, PageRequest page);

} // namespace devserver
