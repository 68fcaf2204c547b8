#pragma once
// What a family is told when a request fails, decided in one place. The platform's own words stay
// where the reply is its envelope with a refusal in words (a wrong password, a taken user name);
// a transport failure, an HTTP status or a body that is no such envelope becomes a short text of
// the language tables by its kind. The machine details (the transport's error, the status, the
// body) go to the log only, with their secrets taken out.

#include "engine/net/HttpResult.h"

#include <string>
#include <string_view>

class VD_FailureText {
public:
    enum class Kind {
        ServerMessage, // the envelope's message, shown as the server wrote it
        NoConnection,  // nothing came back: no network, refused, timed out
        ServerBusy,    // the server failed (a 5xx status or envelope code)
        Failed,        // any other reply that cannot be read as an answer
    };
    struct Told {
        Kind kind = Kind::Failed;
        std::string text; // the server's message, or a language table identifier
        bool localise = true;
    };

    static constexpr const char* NoConnectionID = "ID_ConnectionError";
    static constexpr const char* ServerBusyID = "ID_ServerBusy";
    static constexpr const char* FailedID = "ID_SomethingWentWrong";
    // One text for a song that cannot be had, fetched or streamed.
    static constexpr const char* DownloadFailedID = "ID_SongUnavailable";

    // The failure's kind, without a log line.
    static Kind KindOf(const engine::HttpResult& result);
    // What to show, and the log line with the details; `what` names the request in it.
    static Told Of(const engine::HttpResult& result, std::string_view what = {});
    // A song download's failure from its error text (which its caller logs): the server busy,
    // or the download failed.
    static Told OfDownload(std::string_view error);

    // The text in a toast, or in a message box with one OK button under `titleID`.
    static void Toast(const engine::HttpResult& result, std::string_view what = {});
    static void Box(std::string_view titleID, const engine::HttpResult& result,
                    std::string_view what = {}, int returnCode = 0);
};
