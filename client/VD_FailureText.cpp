/*
 * Sorts a failed request into a kind and picks the words a user sees, while the technical details
 * go to the log. Toast and Box both go through Of, which logs, asks KindOf and returns either the
 * server's own message or a fixed text ID. The localise flag tells the two apart and has to reach
 * the UI together with the text. OfDownload works from an error text alone and logs nothing.
 */
#include "client/VD_FailureText.h"

#include "client/VD_ClientUi.h"
#include "client/VD_Redaction.h"
#include "engine/core/Log.h"
#include "text/Localisation.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>

namespace {

// A body's first bytes are enough to tell what it was.
constexpr size_t kBodyInLog = 300;

struct Envelope {
    long code = 0;
    std::string message;
};

// The platform's envelope with a message in words, if the body is one.
std::optional<Envelope> ReadEnvelope(std::string_view body) {
    // With exceptions turned off, a body that is not JSON, such as an HTML page, comes back as
    // discarded.
    const auto root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    const auto code = root.find("code");
    const auto message = root.find("message");
    if (code == root.end() || message == root.end() || !message->is_string()) return std::nullopt;
    Envelope e;
    // The code may be a number or a text: "503" reads as 503, while a text without leading digits
    // leaves it at 0. Other types mean the body is no envelope.
    if (code->is_number_integer())
        e.code = code->get<long>();
    else if (code->is_string())
        std::from_chars(code->get_ref<const std::string&>().data(),
                        code->get_ref<const std::string&>().data() +
                            code->get_ref<const std::string&>().size(),
                        e.code);
    else
        return std::nullopt;
    e.message = message->get<std::string>();
    // A blank message would show the user nothing, so such a body falls back to a fixed text.
    if (e.message.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    return e;
}

void LogDetails(const engine::HttpResult& result, std::string_view what) {
    std::string line = what.empty() ? "Request failed" : std::string(what) + " failed";
    if (result.hasError()) line += ": " + result.error();
    if (result.status() != 0) line += " (HTTP " + std::to_string(result.status()) + ")";
    if (!result.text().empty()) {
        line += "; reply: " + result.text().substr(0, kBodyInLog);
        if (result.text().size() > kBodyInLog) line += "…";
    }
    // Redaction runs on the assembled line, so it covers the error text as well as the reply.
    engine::Log::Warning(VD_Redaction::Redact(line));
}

// "HTTP/1.1 503" and the like: the status an error text names, or 0.
long StatusIn(std::string_view error) {
    constexpr std::string_view prefix = "HTTP/1.1 ";
    if (!error.starts_with(prefix)) return 0;
    // from_chars leaves the value untouched when it finds no digits, so the 0 set here is the
    // result then.
    long status = 0;
    std::from_chars(error.data() + prefix.size(), error.data() + error.size(), status);
    return status;
}

} // namespace

VD_FailureText::Kind VD_FailureText::KindOf(const engine::HttpResult& result) {
    // No status at all: the request never got an answer.
    if (result.hasError() && result.status() == 0) return Kind::NoConnection;
    // The HTTP status is checked before the body: a 503 is ServerBusy even with a message in its
    // envelope. Below that the envelope's code decides, so a 200 with code 500 is ServerBusy too,
    // and a 400 with code 12 is ServerMessage.
    if (result.status() >= 500) return Kind::ServerBusy;
    if (const auto envelope = ReadEnvelope(result.text()))
        return envelope->code >= 500 ? Kind::ServerBusy : Kind::ServerMessage;
    return Kind::Failed;
}

VD_FailureText::Told VD_FailureText::Of(const engine::HttpResult& result, std::string_view what) {
    // Each call writes a log line, so one failure should pass through here once.
    LogDetails(result, what);
    const Kind kind = KindOf(result);
    switch (kind) {
    // KindOf gives this kind only after the same body read as an envelope, so the optional holds a
    // value.
    case Kind::ServerMessage:
        // A server that repeats the request may repeat its secrets too.
        return {kind, VD_Redaction::Redact(ReadEnvelope(result.text())->message), false};
    case Kind::NoConnection:
        return {kind, NoConnectionID, true};
    case Kind::ServerBusy:
        return {kind, ServerBusyID, true};
    case Kind::Failed:
        break;
    }
    return {Kind::Failed, FailedID, true};
}

VD_FailureText::Told VD_FailureText::OfDownload(std::string_view error) {
    // An error text that names no status counts as 0 and gets the download text.
    if (StatusIn(error) >= 500) return {Kind::ServerBusy, ServerBusyID, true};
    return {Kind::Failed, DownloadFailedID, true};
}

void VD_FailureText::Toast(const engine::HttpResult& result, std::string_view what) {
    const Told told = Of(result, what);
    VD_ClientUi::Current().ShowToast(told.text, told.localise);
}

void VD_FailureText::Box(std::string_view titleID, const engine::HttpResult& result,
                         std::string_view what, int returnCode) {
    const Told told = Of(result, what);
    VD_ClientUi& ui = VD_ClientUi::Current();
    if (told.localise) {
        ui.ShowMessage(titleID, told.text, VD_ClientUi::OK, returnCode, nullptr, true);
        return;
    }
    // The server's words are shown as they came, even one that reads like an identifier.
    const Localisation* texts = Localisation::instance();
    // The last argument is false here, so the title is looked up before the call; without a
    // Localisation instance the bare ID is the title.
    ui.ShowMessage(texts ? texts->GetText(titleID) : std::string(titleID), told.text,
                   VD_ClientUi::OK, returnCode, nullptr, false);
}
