/*
 * Turns handler results into replies and request fields into checked values. Ok passes through
 * Raw, which serializes the envelope and then fills in the client's address, while Fail skips that
 * step; FailHttp and Page also set the HTTP status, which Fail leaves at 200. On the input side
 * NeedInteger chains Need and ParseInteger, and a bad field leaves as a StoreError, not as a
 * Reply.
 */
#include "devserver/routes/Reply.h"

#include "devserver/StoreError.h"

#include <httplib.h>

#include <algorithm>

namespace devserver {

bool Call::Has(const char* name) const {
    return req.has_param(name);
}

std::string Call::Param(const char* name) const {
    return req.get_param_value(name);
}

std::string Dump(const Json& value) {
    // Invalid UTF-8 becomes the replacement character; the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a `to` that contains `from` cannot loop.
    // `from` must not be empty, as it would match forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

Reply Raw(int code, const Json& body, const std::string& base) {
    Reply r;
    r.code = code;
    r.body = Dump(body);
    // Works on the serialized text and so reaches marks at any depth; `base` goes in without JSON
    // escaping.
    ReplaceAll(r.body, kBaseUrlMark, base);
    return r;
}

Reply Ok(const Call& call, const Json& message) {
    return Raw(200, Json{{"code", 200}, {"message", message}}, call.base);
}

Reply Fail(int code, const std::string& message) {
    Reply r;
    r.code = code;
    r.body = Dump(Json{{"code", code}, {"message", message}});
    return r;
}

Reply FailHttp(int status, const std::string& message) {
    Reply r = Fail(status, message);
    r.http = status;
    return r;
}

// Only the title is escaped: `bodyHtml` goes in as markup, so callers escape the values inside it.
Reply Page(int code, const std::string& title, const std::string& bodyHtml) {
    Reply r;
    r.code = code;
    r.http = code;
    r.contentType = "text/html; charset=utf-8";
    r.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
             "content=\"width=device-width\"><title>" +
             HtmlEscape(title) + "</title></head><body>" + bodyHtml + "</body></html>";
    return r;
}

std::string Need(const Call& call, const char* name) {
    if (!call.Has(name)) throw StoreError(400, std::string("Missing field \"") + name + "\"");
    std::string value = call.Param(name);
    if (value.empty()) throw StoreError(400, std::string("Field \"") + name + "\" is empty");
    return value;
}

int64_t ParseInteger(const std::string& text, const char* name, int64_t low, int64_t high) {
    try {
        size_t used = 0;
        long long v = std::stoll(text, &used);
        // stoll stops at the first character it cannot use: for 12abc `used` is 2 of 5, so the
        // text is refused. Its exceptions for no digits or overflow end in the same 400.
        if (used == text.size() && v >= low && v <= high) return v;
    } catch (...) {
    }
    throw StoreError(400, std::string("Field \"") + name + "\" must be a whole number from " +
                              std::to_string(low) + " to " + std::to_string(high));
}

int64_t NeedInteger(const Call& call, const char* name, int64_t low, int64_t high) {
    return ParseInteger(Need(call, name), name, low, high);
}

PageRequest NeedPage(const Call& call) {
    PageRequest page;
    page.index = NeedInteger(call, "page_index", 0, 100000);
    page.size = NeedInteger(call, "count_per_page", 1, 1000);
    return page;
}

Json PageOf(const Json& items, PageRequest page) {
    Json out = Json::array();
    // With 25 items, index 2 and size 10 cover 20 up to 25, five items; index 3 would start at 30
    // and gives an empty array.
    const int64_t end = std::min<int64_t>(items.size(), (page.index + 1) * page.size);
    for (int64_t i = page.index * page.size; i < end; ++i) out.push_back(items[size_t(i)]);
    return out;
}

} // namespace devserver
