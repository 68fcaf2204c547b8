/*
 * Supplies the store's clock, its JSON loading and writing, and small helpers for request fields.
 * The clock offset is the state that moves time: both forms of the current time include it, so
 * stamps and expiry checks agree.
 */
#include "devserver/store/StoreContext.h"

#include "devserver/StoreError.h"

#include <chrono>
#include <ctime>

namespace devserver {

StoreContext::StoreContext(const std::string& databasePath, StoreOptions options)
    : db_(databasePath), options_(std::move(options)) {}

int64_t StoreContext::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           clockOffset_.load();
}

std::string StoreContext::NowText() const {
    std::time_t t = static_cast<std::time_t>(Now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

// Throws the parser's own exception, not a StoreError, if the stored text is not valid JSON.
Json StoreContext::LoadDocument(const char* sql, const std::string& id) {
    std::lock_guard lock(db_.Mutex());
    auto st = db_.Prepare(sql);
    st.Bind(1, id);
    if (!st.Step()) throw StoreError(404, "Record not found");
    return Json::parse(st.Text(0));
}

std::string StoreContext::DocumentText(const Json& document) {
    // Invalid UTF-8 from a client becomes the replacement character; the default handler would
    // throw and abort the write.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json StoreContext::IdObject(const std::string& id) {
    return Json{{"$oid", id}};
}

std::string StoreContext::Field(const Fields& fields, const char* name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

Json StoreContext::ParseObjectOrEmpty(const std::string& text, const char* what) {
    if (text.empty()) return Json::object();
    // With exceptions off, malformed text yields a discarded value, which is no object and so
    // gives the same 400 as "[1]".
    auto value = Json::parse(text, nullptr, false);
    if (!value.is_object()) throw StoreError(400, std::string(what) + " must be a JSON object");
    return value;
}

} // namespace devserver
